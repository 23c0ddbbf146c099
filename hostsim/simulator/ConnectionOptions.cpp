/*
 * Decides whether a connection outlives its answer by searching the request's Connection headers
 * for single tokens. Both public functions rest on the same search, so they cannot disagree about
 * a request.
 */
#include "ConnectionOptions.h"

#include <string>
#include <string_view>

namespace hostsim {
namespace {

constexpr char kConnection[] = "Connection";

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameToken(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  // An empty list element, as between two commas, becomes an empty token and matches neither
  // option.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool HasOption(const httplib::Request& req, std::string_view option) {
  const std::size_t headers = req.get_header_value_count(kConnection);
  for (std::size_t i = 0; i < headers; ++i) {
    const std::string list = req.get_header_value(kConnection, i);
    std::string_view rest = list;
    while (true) {
      const auto comma = rest.find(',');
      // Without a comma, substr takes the whole rest. For "foo, Close" the first pass compares
      // "foo", the second "Close".
      if (SameToken(Trimmed(rest.substr(0, comma)), option)) return true;
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  }
  return false;
}

}  // namespace

bool RequestKeepsConnection(const httplib::Request& req) {
  // Tested first, so "close" wins even when "keep-alive" is also present.
  if (HasOption(req, "close")) return false;
  return req.version != "HTTP/1.0" || HasOption(req, "keep-alive");
}

bool AnswerConfirmsKeepAlive(const httplib::Request& req) {
  return req.version == "HTTP/1.0" && RequestKeepsConnection(req);
}

}  // namespace hostsim
