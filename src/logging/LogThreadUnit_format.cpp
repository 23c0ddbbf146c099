// The formatting overload's placeholders. Numbers go through snprintf; texts are padded and
// cut here, since they are UTF-16.
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

#include "logging/LogThreadUnit.h"

namespace logging {
namespace {

// One parsed placeholder, the link between reading and printing: FormatLogText has ReadPlaceholder
// fill it from the format, then Render matches its type against the argument's kind. An empty
// optional means the part was not written, which differs from a written 0: "%.0f" prints no
// decimals, while "%f" leaves the number of them to snprintf.
struct Placeholder {
  std::optional<std::size_t> index;
  bool leftAlign = false;
  std::optional<std::size_t> width;
  std::optional<std::size_t> precision;
  char type = 0;
};

// Does not return, so callers need no value after it. The exception leaves FormatLogText, and the
// text built so far is lost with it.
[[noreturn]] void Invalid(const char* why) {
  throw std::invalid_argument(std::string("invalid log format: ") + why);
}

// Reads decimal digits from pos and stops at the first other character. Without a digit the result
// is empty and pos stays put, so callers can tell a missing number from 0.
std::optional<std::size_t> ReadNumber(std::u16string_view format, std::size_t& pos) {
  constexpr std::size_t kMaxNumber = 1 << 20;  // a width beyond this is a mistake, not a wish
  std::optional<std::size_t> number;
  while (pos < format.size() && format[pos] >= u'0' && format[pos] <= u'9') {
    number = (number.value_or(0) * 10) + static_cast<std::size_t>(format[pos] - u'0');
    // Checked after each digit, so the product above starts from at most 1048576 and cannot
    // overflow, even with a 32-bit size_t.
    if (*number > kMaxNumber) Invalid("number too large");
    ++pos;
  }
  return number;
}

// Reads the placeholder after a '%' at format[pos - 1]; leaves pos after its type letter.
Placeholder ReadPlaceholder(std::u16string_view format, std::size_t& pos) {
  Placeholder p;
  // Leading digits may be an index or a width, and only the colon after them tells. In "%2:-8.3f"
  // the 2 is the index; in "%8d" no colon follows, so pos goes back and the 8 is read again as the
  // width.
  std::size_t start = pos;
  std::optional<std::size_t> number = ReadNumber(format, pos);
  if (number && pos < format.size() && format[pos] == u':') {
    p.index = number;
    ++pos;
  } else {
    pos = start;
  }
  if (pos < format.size() && format[pos] == u'-') {
    p.leftAlign = true;
    ++pos;
  }
  p.width = ReadNumber(format, pos);
  if (pos < format.size() && format[pos] == u'.') {
    ++pos;
    // A dot without digits counts as precision 0, as in printf: "%.s" gives an empty text.
    p.precision = ReadNumber(format, pos).value_or(0);
  }
  // A lone '%' at the end, as in "100%", ends up here; a literal percent sign has to be written
  // "%%".
  if (pos >= format.size()) Invalid("placeholder without a type");
  char16_t type = format[pos++];
  if (type >= u'A' && type <= u'Z') type = static_cast<char16_t>(type - u'A' + u'a');
  p.type = static_cast<char>(type);
  return p;
}

// Rebuilds the directive from parsed numbers, so leading zeros vanish: "%05d" becomes "%5lld" and
// pads with spaces. The conversion must match the type of the value that Printf passes on.
std::string PrintfDirective(const Placeholder& p, const char* conversion) {
  std::string directive = "%";
  if (p.leftAlign) directive += '-';
  if (p.width) directive += std::to_string(*p.width);
  if (p.precision) {
    directive += '.';
    directive += std::to_string(*p.precision);
  }
  directive += conversion;
  return directive;
}

// The directive is built above from a parsed placeholder and one fixed conversion, never taken
// from outside as it stands.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
template <typename T>
std::u16string Printf(const std::string& directive, T value) {
  // The first call only measures. The second needs one more byte for the terminating null, which
  // pop_back then removes.
  int size = std::snprintf(nullptr, 0, directive.c_str(), value);
  if (size < 0) Invalid("unprintable value");
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  std::snprintf(text.data(), text.size(), directive.c_str(), value);
  text.pop_back();
  return std::u16string(text.begin(), text.end());  // printf output here is ASCII
}
#pragma GCC diagnostic pop

std::u16string PadText(const Placeholder& p, std::u16string text) {
  // Cut first, then pad, both counted in UTF-16 units: "%5.2s" with "abc" gives three spaces and
  // "ab".
  if (p.precision && text.size() > *p.precision) text.resize(*p.precision);
  if (p.width && text.size() < *p.width) {
    std::u16string padding(*p.width - text.size(), u' ');
    text = p.leftAlign ? text + padding : padding + text;
  }
  return text;
}

// The stored kind of the argument picks the branch and the type letter must suit it; nothing is
// converted between kinds. A mismatch, such as %d with 1.5 or %s with an integer, falls through to
// the throw at the end.
std::u16string Render(const Placeholder& p, const LogParam::Value& value) {
  if (const auto* integer = std::get_if<std::int64_t>(&value)) {
    long long v = *integer;
    switch (p.type) {
      case 'd': return Printf(PrintfDirective(p, "lld"), v);
      // LogParam keeps integers as signed 64-bit values, so a negative one shows its 64-bit
      // pattern: -1 prints as 18446744073709551615 here and as sixteen F digits with %x.
      case 'u': return Printf(PrintfDirective(p, "llu"), static_cast<unsigned long long>(v));
      case 'x': return Printf(PrintfDirective(p, "llX"), static_cast<unsigned long long>(v));
      default: break;
    }
  } else if (const auto* number = std::get_if<double>(&value)) {
    switch (p.type) {
      case 'e': return Printf(PrintfDirective(p, "e"), *number);
      case 'f': return Printf(PrintfDirective(p, "f"), *number);
      case 'g': return Printf(PrintfDirective(p, "g"), *number);
      default: break;
    }
  } else if (const auto* text = std::get_if<std::u16string>(&value)) {
    if (p.type == 's') return PadText(p, *text);
  } else if (p.type == 'p') {
    Placeholder noPrecision = p;
    // printf defines no precision for %p, so it is dropped; width and alignment still apply.
    noPrecision.precision.reset();
    return Printf(PrintfDirective(noPrecision, "p"), std::get<const void*>(value));
  }
  Invalid("placeholder does not fit its argument");
}

}  // namespace

std::u16string FormatLogText(std::u16string_view format, std::span<const LogParam> params) {
  std::u16string out;
  std::size_t next = 0;
  for (std::size_t pos = 0; pos < format.size();) {
    char16_t c = format[pos++];
    if (c != u'%') {
      out += c;
      continue;
    }
    if (pos < format.size() && format[pos] == u'%') {
      out += u'%';
      ++pos;
      continue;
    }
    Placeholder p = ReadPlaceholder(format, pos);
    // Indexes count from 0, and an explicit one also moves the running position: in "%1:s %s" the
    // second placeholder takes argument 2. Arguments that no placeholder picks are ignored.
    if (p.index) next = *p.index;
    if (next >= params.size()) Invalid("placeholder without an argument");
    out += Render(p, params[next++].value());
  }
  return out;
}

}  // namespace logging
