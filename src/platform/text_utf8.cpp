// UTF-8 and UTF-16, the same on every platform: each byte that does not start a well-formed
// sequence (RFC 3629: no overlong forms, no surrogates, nothing past U+10FFFF) becomes one
// U+FFFD, and so does a lone surrogate. Converted here rather than by the system, so that both
// builds replace alike: Windows' own conversion replaces differently from one version to the
// next.
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/text.h"

namespace platform {
namespace {

constexpr char16_t kReplacement = u'\uFFFD';

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Whether the eight bytes at text are all below 0x80 (read with memcpy: text may be unaligned).
bool IsAsciiWord(const char* text) {
  std::uint64_t word = 0;
  std::memcpy(&word, text, sizeof word);
  return (word & 0x8080808080808080u) == 0;
}

// Whether the 32 bytes at text are all below 0x80.
bool IsAsciiBlock(const char* text) {
  std::uint64_t words[4];
  std::memcpy(words, text, sizeof words);
  return ((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080u) == 0;
}

// The length of the well-formed sequence at the start of bytes and its code point, or 0 when
// the first byte starts none (RFC 3629: no overlong forms, no surrogates, nothing past U+10FFFF).
std::size_t SequenceAt(std::string_view bytes, char32_t& codePoint) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  std::size_t length = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, minimum = 0x80, codePoint = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, minimum = 0x800, codePoint = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, minimum = 0x10000, codePoint = lead & 0x07u;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(bytes[i]);
    if (!IsContinuation(next)) return 0;
    codePoint = (codePoint << 6) | (next & 0x3Fu);
  }
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  if (codePoint < minimum || surrogate || codePoint > 0x10FFFF) return 0;
  return length;
}

void AppendUtf16(std::u16string& text, char32_t codePoint) {
  if (codePoint < 0x10000) {
    text += static_cast<char16_t>(codePoint);
    return;
  }
  codePoint -= 0x10000;
  text += static_cast<char16_t>(0xD800 + (codePoint >> 10));
  text += static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
}

void AppendUtf8(std::string& bytes, char32_t codePoint) {
  auto byte = [&](char32_t value) {
    bytes += static_cast<char>(static_cast<unsigned char>(value));
  };
  if (codePoint < 0x80) {
    byte(codePoint);
  } else if (codePoint < 0x800) {
    byte(0xC0 | (codePoint >> 6));
    byte(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    byte(0xE0 | (codePoint >> 12));
    byte(0x80 | ((codePoint >> 6) & 0x3F));
    byte(0x80 | (codePoint & 0x3F));
  } else {
    byte(0xF0 | (codePoint >> 18));
    byte(0x80 | ((codePoint >> 12) & 0x3F));
    byte(0x80 | ((codePoint >> 6) & 0x3F));
    byte(0x80 | (codePoint & 0x3F));
  }
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string text;
  text.reserve(utf8.size());
  while (!utf8.empty()) {
    char32_t codePoint = 0;
    const std::size_t length = SequenceAt(utf8, codePoint);
    if (length == 0) {
      text += kReplacement;
      utf8.remove_prefix(1);
      continue;
    }
    AppendUtf16(text, codePoint);
    utf8.remove_prefix(length);
  }
  return text;
}

bool IsWellFormedUtf8(std::string_view bytes) {
  while (!bytes.empty()) {
    // ASCII runs 32 and then eight bytes at a time, without decoding.
    if (bytes.size() >= 4 * sizeof(std::uint64_t) && IsAsciiBlock(bytes.data())) {
      bytes.remove_prefix(4 * sizeof(std::uint64_t));
      continue;
    }
    if (bytes.size() >= sizeof(std::uint64_t) && IsAsciiWord(bytes.data())) {
      bytes.remove_prefix(sizeof(std::uint64_t));
      continue;
    }
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80) {
      bytes.remove_prefix(1);
      continue;
    }
    // Two-byte sequences (Latin, Greek, Cyrillic, ...) need only the range of their lead byte:
    // C2 to DF can encode neither an overlong form nor a surrogate.
    if (lead >= 0xC2 && lead <= 0xDF && bytes.size() >= 2 &&
        IsContinuation(static_cast<unsigned char>(bytes[1]))) {
      bytes.remove_prefix(2);
      continue;
    }
    char32_t codePoint = 0;
    const std::size_t length = SequenceAt(bytes, codePoint);
    if (length == 0) return false;
    bytes.remove_prefix(length);
  }
  return true;
}

bool IsAscii(std::string_view bytes) {
  for (; bytes.size() >= sizeof(std::uint64_t); bytes.remove_prefix(sizeof(std::uint64_t))) {
    if (!IsAsciiWord(bytes.data())) return false;
  }
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // ASCII runs copied a unit at a time, without the general encoder.
    std::size_t end = i;
    while (end < text.size() && text[end] < 0x80) ++end;
    if (end > i) {
      const std::size_t start = bytes.size();
      bytes.resize(start + (end - i));
      for (std::size_t k = i; k < end; ++k) bytes[start + (k - i)] = static_cast<char>(text[k]);
      i = end;
      if (i == text.size()) break;
    }
    const char16_t unit = text[i];
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      AppendUtf8(bytes, 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (text[i + 1] - 0xDC00u));
      ++i;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      AppendUtf8(bytes, kReplacement);
    } else {
      AppendUtf8(bytes, unit);
    }
  }
  return bytes;
}

}  // namespace platform
