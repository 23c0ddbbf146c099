// Text conversion on Windows through MultiByteToWideChar and WideCharToMultiByte. Without
// MB_ERR_INVALID_CHARS the system replaces what it cannot decode (U+FFFD for UTF-8) and what
// the ANSI code page cannot hold ('?', the code page's default character), so nothing fails.
#include "platform/text.h"

#include <windows.h>

#include <climits>
#include <stdexcept>

namespace platform {
namespace {

int CheckedLength(std::size_t size) {
  if (size > static_cast<std::size_t>(INT_MAX)) throw std::length_error("text too long to convert");
  return static_cast<int>(size);
}

std::u16string Decode(UINT codePage, std::string_view bytes) {
  if (bytes.empty()) return {};
  const int inLength = CheckedLength(bytes.size());
  const int outLength = MultiByteToWideChar(codePage, 0, bytes.data(), inLength, nullptr, 0);
  if (outLength <= 0) throw std::runtime_error("text conversion failed");
  std::u16string text(static_cast<std::size_t>(outLength), u'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), inLength, reinterpret_cast<wchar_t*>(text.data()),
                      outLength);
  return text;
}

std::string Encode(UINT codePage, std::u16string_view text) {
  if (text.empty()) return {};
  const auto* units = reinterpret_cast<const wchar_t*>(text.data());
  const int inLength = CheckedLength(text.size());
  const int outLength =
      WideCharToMultiByte(codePage, 0, units, inLength, nullptr, 0, nullptr, nullptr);
  if (outLength <= 0) throw std::runtime_error("text conversion failed");
  std::string bytes(static_cast<std::size_t>(outLength), '\0');
  WideCharToMultiByte(codePage, 0, units, inLength, bytes.data(), outLength, nullptr, nullptr);
  return bytes;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) { return Decode(CP_UTF8, utf8); }

std::string Utf16ToUtf8(std::u16string_view text) { return Encode(CP_UTF8, text); }

std::u16string AnsiToUtf16(std::string_view ansi) { return Decode(CP_ACP, ansi); }

std::string Utf16ToAnsi(std::u16string_view text) { return Encode(CP_ACP, text); }

}  // namespace platform
