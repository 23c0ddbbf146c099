/*
 * Judges a request from its headers: Admit checks the method, then compares the declared body
 * length with the limit.
 */
#include "RequestAdmission.h"

#include <charconv>
#include <string>

namespace hostsim {

std::optional<std::size_t> DeclaredBodyLength(const httplib::Request& req) {
  if (req.has_header("Transfer-Encoding")) return std::nullopt;
  if (!req.has_header("Content-Length")) return 0;
  if (req.get_header_value_count("Content-Length") != 1) return std::nullopt;
  const std::string text = req.get_header_value("Content-Length");
  std::size_t length = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), length);
  // Parsing stops at the first non-digit: "12a" leaves end before the end of the text and is
  // refused.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return length;
}

Admission Admit(const httplib::Request& req, std::size_t bodyLimit) {
  if (req.method != "GET" && req.method != "DELETE") return Admission::wrongMethod;
  // Tested here first, since DeclaredBodyLength gives nullopt for it too, which would come out as
  // badLength.
  if (req.has_header("Transfer-Encoding")) return Admission::bodyTooLarge;
  const auto length = DeclaredBodyLength(req);
  if (!length) return Admission::badLength;
  return *length > bodyLimit ? Admission::bodyTooLarge : Admission::serve;
}

}  // namespace hostsim
