/*
 * Builds the requests that cases share and judges what comes back. An id becomes an order URL, Ask
 * sends it by one of two routes, and the answer is then judged either by fixed pieces of text
 * (SampleBodyProblem) or as a parsed tree against an expected document (DocumentAnswer). The first
 * returns the problem in words, empty when there is none; the second returns a finished Outcome.
 * Bodies quoted in a result go through Shortened first.
 */
#include "CaseHelpers.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Embedded.h"
#include "Options.h"
#include "Paths.h"
#include "Schema.h"
#include "TreeCompare.h"

namespace check {
namespace {

// What the stylesheet makes of order 1001: its guid and version on Order, its own children but
// the host's staff and places, one Session holding the dish lines with their quantities only.
const char* const kSampleBodyHolds[] = {
    "<Order guid=\"{3F2A1C44-8B1D-4E0A-9C51-0A1B2C3D1001}\" version=\"7\">",
    "<Prop name=\"101\" value=\"1001\"/>",
    "<Prop name=\"102\" value=\"Иван Петров, ул. Садовая 5, кв. 12\"/>",
    "<Comment>Без лука, позвонить за 10 минут</Comment>",
    "<Session line_guid=\"{5D6E7F80-1A2B-4C3D-8E9F-0A1B2C3D1001}\">",
    "<Dish id=\"1201\" quantity=\"1000\"/>",
    "<Dish id=\"1305\" quantity=\"2000\">",
};
// Searched for as plain text, so a bare word counts wherever it stands, while "<" and "=" tie the
// others to an element or an attribute.
const char* const kSampleBodyLacks[] = {"Борщ",      "price=",       "<Waiter", "<Station",
                                        "finished=", "totalPieces=", "Оператор"};

// The body with the layout a serialiser may put between tags taken out (MSXML indents with tabs
// and CR LF, libxml2 writes none); text inside elements is kept.
std::string WithoutLayout(const std::string& body) {
  std::string tree;
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (!tree.empty() && tree.back() == '>' &&
        (body[i] == '\r' || body[i] == '\n' || body[i] == '\t' || body[i] == ' ')) {
      // A run of white space after ">" is dropped only when "<" or the end of the body follows:
      // "<a>\r\n\t<b>" becomes "<a><b>", but "<a> x" keeps its space.
      const std::size_t end = body.find_first_not_of("\r\n\t ", i);
      if (end == std::string::npos) break;
      if (body[end] == '<') {
        // The loop's own increment then lands on the "<".
        i = end - 1;
        continue;
      }
    }
    tree += body[i];
  }
  return tree;
}

}  // namespace

std::string OrderUrl(const std::string& id) { return "/zolo_getorder/" + id + ".xml"; }

std::string SampleAnswer() { return std::string(embedded::SampleOrder()); }

std::string SampleBodyProblem(const std::string& body) {
  if (std::string problem = SchemaProblem(body); !problem.empty()) return problem;
  const std::string tree = WithoutLayout(body);
  // The match is exact, attribute order and quotes included; dish 1201 must be an empty element,
  // while 1305 must have an opening tag.
  for (const char* piece : kSampleBodyHolds) {
    if (tree.find(piece) == std::string::npos) return std::string("no ") + piece + " in the body";
  }
  for (const char* piece : kSampleBodyLacks) {
    if (tree.find(piece) != std::string::npos) return std::string(piece) + " left in the body";
  }
  // Tested on the body as it came, since WithoutLayout has already dropped the final line end from
  // tree.
  if (body.size() < 2 || body.compare(body.size() - 2, 2, "\r\n") != 0) {
    return "the body does not end with CR LF";
  }
  return {};
}

// Cut to `limit` bytes (never inside a UTF-8 sequence), line ends and tabs written as escapes,
// so that what came stays on its report line.
std::string Shortened(const std::string& text, std::size_t limit) {
  std::size_t cut = std::min(limit, text.size());
  // Steps back while the first byte left out is a UTF-8 continuation byte: "Без" with limit 3 is
  // cut to 2 bytes and gives "Б... (6 bytes)". The limit counts input bytes, so escapes and this
  // suffix can make the result longer.
  while (cut > 0 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
    --cut;
  }
  std::string out;
  for (std::size_t i = 0; i < cut; ++i) {
    switch (text[i]) {
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += text[i];
    }
  }
  if (cut < text.size()) out.append("... (").append(std::to_string(text.size())).append(" bytes)");
  return out;
}

std::string Described(const HttpAnswer& answer) {
  return "status " + std::to_string(answer.status) + ", body \"" + Shortened(answer.body) + "\"";
}

// Each text is cut on its own, so a long one does not hide those after it.
std::string Listed(const std::vector<std::string>& texts) {
  if (texts.empty()) return "nothing";
  std::string out;
  for (const std::string& text : texts) out += (out.empty() ? "" : " | ") + Shortened(text, 400);
  return out;
}

const char* RouteName(Route route) {
  return route == Route::Url ? "getHTTPContent" : "getHTTPContent2";
}

// Both routes carry the same URL, so a case can run unchanged over either.
HttpAnswer Ask(Delivery& delivery, Route route, const std::string& id, std::int32_t initial) {
  return route == Route::Url ? delivery.Get(OrderUrl(id), initial)
                             : delivery.Get2(RequestDocument(OrderUrl(id), "GET"), initial);
}

Outcome DocumentAnswer(const HttpAnswer& got, const std::string& expectedXml,
                       const std::string& what) {
  const std::string expected = "200 and " + what;
  if (got.status != 200) return Fail(expected, Described(got));
  // The expected document is parsed first, so that a mistake in the case itself is reported as
  // such and not blamed on the answer.
  const ReadDocument wanted = ReadBack(expectedXml);
  if (!wanted.problem.empty()) return Fail(expected, "the check's own document: " + wanted.problem);
  const ReadDocument read = ReadBack(got.body);
  if (!read.problem.empty()) return Fail(expected, read.problem + " in " + Described(got));
  if (const auto difference = FirstDifference(wanted.root, read.root)) {
    return Fail(
        expected + "; at " + difference->where + ": " + Shortened(difference->expected, 400),
        Shortened(difference->got, 400));
  }
  return Pass(expected);
}

DeliveryOptions WithLog(const CaseContext& context, std::int32_t level, const char* name) {
  DeliveryOptions options;
  options.logLevel = level;
  options.logFile = Utf8Of(PathOf(context.settings.workDir) / name);
  return options;
}

// A file that cannot be opened reads as empty text, the same as an empty file. Binary mode keeps
// CR LF as written.
std::string FileText(const std::string& utf8Path) {
  std::ifstream in(PathOf(utf8Path), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace check
