// The rule is written as a scan rather than handed to PCRE2. As a backtracking pattern it is
// tried from every start position, and each start backtracks over both ".+": cubic in the
// length, and still quadratic when anchored at line starts. PCRE2's DFA matcher, which has no
// such blow-up, reports no capture groups, and splitting the pattern into anchored literal
// searches would use PCRE2 as nothing but a slower reverse find. What the pattern means fits
// in two reverse searches per line (below); the unit tests hold it to the pattern run through
// PCRE2 case by case and on random strings of the rule's own pieces.
#include "delivery/OrderUrl.h"

#include <algorithm>
#include <optional>

namespace delivery {
namespace {

constexpr std::u16string_view kPathPiece = u"zolo_getorder/";
constexpr std::u16string_view kSuffix = u".xml";
constexpr std::u16string_view kLineBreaks = u"\r\n";

// A match cannot cross a line break, and after a match the rest of its line holds no other
// (a later path piece followed by a suffix would have been taken by the greedy first ".+").
// So each line has at most one match, it starts at the line's first character, its suffix is
// the line's last ".xml", and its path piece the last one that leaves at least one character
// before it and one between it and that suffix.
struct LineMatch {
  std::size_t end;            // the match is line[0, end)
  std::u16string_view group;  // what replaces it
};

std::optional<LineMatch> MatchInLine(std::u16string_view line) {
  constexpr std::size_t kShortest = 1 + kPathPiece.size() + 1;  // where the suffix can start
  const std::size_t suffix = line.rfind(kSuffix);
  if (suffix == std::u16string_view::npos || suffix < kShortest) return std::nullopt;
  const std::size_t piece = line.rfind(kPathPiece, suffix - kPathPiece.size() - 1);
  if (piece == std::u16string_view::npos || piece == 0) return std::nullopt;
  const std::size_t group = piece + kPathPiece.size();
  return LineMatch{suffix + kSuffix.size(), line.substr(group, suffix - group)};
}

void AppendRuleOfLine(std::u16string& out, std::u16string_view line) {
  if (const std::optional<LineMatch> match = MatchInLine(line)) {
    out += match->group;
    out += line.substr(match->end);
  } else {
    out += line;
  }
}

}  // namespace

std::u16string ApplyOrderUrlRule(std::u16string_view url) {
  std::u16string result;
  result.reserve(url.size());
  std::size_t start = 0;
  for (;;) {
    const std::size_t lineEnd = std::min(url.find_first_of(kLineBreaks, start), url.size());
    AppendRuleOfLine(result, url.substr(start, lineEnd - start));
    if (lineEnd == url.size()) break;
    result += url[lineEnd];
    start = lineEnd + 1;
  }
  return result;
}

std::u16string UrlForLog(std::u16string_view url) {
  std::u16string text;
  text.reserve(url.size());
  for (const char16_t c : url) {
    if (c == u'\0') {
      text += u"%00";
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace delivery
