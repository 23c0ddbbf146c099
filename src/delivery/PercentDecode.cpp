#include "delivery/PercentDecode.h"

#include <optional>

#include "platform/text.h"

namespace delivery {
namespace {

std::optional<unsigned> HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return static_cast<unsigned>(c - u'0');
  if (c >= u'a' && c <= u'f') return static_cast<unsigned>(c - u'a' + 10);
  if (c >= u'A' && c <= u'F') return static_cast<unsigned>(c - u'A' + 10);
  return std::nullopt;
}

// The value of the `digits` hex digits at text[pos]; nullopt when any is missing or not hex.
std::optional<unsigned> HexAt(const std::u16string& text, std::size_t pos, std::size_t digits) {
  if (pos + digits > text.size()) return std::nullopt;
  unsigned value = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    const std::optional<unsigned> digit = HexDigit(text[pos + i]);
    if (!digit) return std::nullopt;
    value = value * 16 + *digit;
  }
  return value;
}

bool IsHighSurrogate(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

bool IsUnicodeEscape(const std::u16string& text, std::size_t pos) {
  return pos + 1 < text.size() && text[pos] == u'%' &&
         (text[pos + 1] == u'u' || text[pos + 1] == u'U');
}

// Decodes the %uXXXX escape at pos (and the low surrogate escape after a high one) into out;
// returns the position after what it read. A malformed escape ("%u" and the four units after
// it, or what is left of them) is dropped.
std::size_t DecodeUnicodeEscape(const std::u16string& text, std::size_t pos, std::string& out) {
  const std::optional<unsigned> unit = HexAt(text, pos + 2, 4);
  if (!unit) return std::min(text.size(), pos + 6);
  std::size_t next = pos + 6;
  std::u16string units(1, static_cast<char16_t>(*unit));
  if (IsHighSurrogate(*unit) && IsUnicodeEscape(text, next)) {
    const std::optional<unsigned> low = HexAt(text, next + 2, 4);
    if (low && IsLowSurrogate(*low)) {
      units += static_cast<char16_t>(*low);
      next += 6;
    }
  }
  // A lone surrogate has no UTF-8 form; it comes out as the replacement character.
  out += platform::Utf16ToUtf8(units);
  return next;
}

// Decodes the %XX escape at pos into out; a malformed one ('%' and the two units after it, or
// what is left of them) is dropped.
std::size_t DecodeByteEscape(const std::u16string& text, std::size_t pos, std::string& out) {
  const std::optional<unsigned> value = HexAt(text, pos + 1, 2);
  if (value) out.push_back(static_cast<char>(*value));
  return std::min(text.size(), pos + 3);
}

}  // namespace

std::u16string PercentDecode(const std::u16string& text) {
  std::string bytes;
  bytes.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (IsUnicodeEscape(text, pos)) {
      pos = DecodeUnicodeEscape(text, pos, bytes);
    } else if (text[pos] == u'%') {
      pos = DecodeByteEscape(text, pos, bytes);
    } else {
      bytes.push_back(static_cast<char>(text[pos] & 0xFF));
      ++pos;
    }
  }
  return platform::Utf8ToUtf16(bytes);
}

}  // namespace delivery
