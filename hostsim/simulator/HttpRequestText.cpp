/*
 * Converts a request target into the two forms the module takes, and refuses no input. For
 * getHTTPContent2, RequestDocument wraps the PercentEncode result in a fixed XML text; for
 * getHTTPContent, Utf8ToUtf16 decodes the bytes one sequence at a time. The functions share no
 * state, so concurrent requests can call them freely.
 */
#include "HttpRequestText.h"

#include <cstdint>

namespace hostsim {
namespace {

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// The length of the UTF-8 sequence that `lead` starts, with its first bits; 0 when it starts none.
int SequenceLength(unsigned char lead, char32_t& value) {
  if (lead < 0x80) {
    value = lead;
    return 1;
  }
  // 0xC0 and 0xC1 could start only overlong forms of ASCII, so they start none here, and the
  // overlong test in Utf8ToUtf16 needs to look only at lengths 3 and 4.
  if (lead >= 0xC2 && lead <= 0xDF) {
    value = lead & 0x1Fu;
    return 2;
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    value = lead & 0x0Fu;
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    value = lead & 0x07u;
    return 4;
  }
  return 0;
}

void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
    return;
  }
  // A surrogate pair carries 20 bits: U+1F600 leaves 0xF600, whose upper ten bits 0x3D give 0xD83D
  // and lower ten bits 0x200 give 0xDE00.
  c -= 0x10000;
  out += static_cast<char16_t>(0xD800 + (c >> 10));
  out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
}

}  // namespace

std::string PercentEncode(std::string_view target) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : target) {
    // Where char is signed, a byte such as 0xD0 would be negative and index outside kHex; as
    // unsigned it gives "%D0".
    const auto byte = static_cast<unsigned char>(c);
    if (IsUnreserved(byte) || c == '%') {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

std::string RequestDocument(std::string_view target, std::string_view method) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><Request><URL>" + PercentEncode(target) +
         "</URL><Method>" + std::string(method) + "</Method></Request>";
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t value = 0;
    const int length = SequenceLength(static_cast<unsigned char>(utf8[i]), value);
    // A sequence cut off by the end of the text is invalid before the loop below could read past
    // it.
    bool valid = length > 0 && i + static_cast<std::size_t>(length) <= utf8.size();
    for (int k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
      valid = (next & 0xC0u) == 0x80u;
      value = (value << 6) | (next & 0x3Fu);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not valid UTF-8 either.
    const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
    if (!valid || overlong || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
      out += u'\uFFFD';
      // Skipping one byte, not the claimed length, keeps a good character after a broken sequence:
      // E2 82 41 becomes U+FFFD, U+FFFD, "A".
      ++i;
      continue;
    }
    AppendUtf16(out, value);
    i += static_cast<std::size_t>(length);
  }
  return out;
}

}  // namespace hostsim
