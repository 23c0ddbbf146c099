// The ANSI code page on Windows: MultiByteToWideChar and WideCharToMultiByte (without
// MB_ERR_INVALID_CHARS, so what the code page cannot hold becomes its default character '?').
// UTF-8 is converted in ../text_utf8.cpp, the same on every platform.
#include <windows.h>

#include <climits>
#include <stdexcept>

#include "platform/text.h"

namespace platform {
namespace {

int CheckedLength(std::size_t size) {
  if (size > static_cast<std::size_t>(INT_MAX)) throw std::length_error("text too long to convert");
  return static_cast<int>(size);
}

std::u16string DecodeAnsi(std::string_view bytes) {
  if (bytes.empty()) return {};
  const int inLength = CheckedLength(bytes.size());
  const int outLength = MultiByteToWideChar(CP_ACP, 0, bytes.data(), inLength, nullptr, 0);
  if (outLength <= 0) throw std::runtime_error("text conversion failed");
  std::u16string text(static_cast<std::size_t>(outLength), u'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), inLength, reinterpret_cast<wchar_t*>(text.data()),
                      outLength);
  return text;
}

std::string EncodeAnsi(std::u16string_view text) {
  if (text.empty()) return {};
  const auto* units = reinterpret_cast<const wchar_t*>(text.data());
  const int inLength = CheckedLength(text.size());
  const int outLength =
      WideCharToMultiByte(CP_ACP, 0, units, inLength, nullptr, 0, nullptr, nullptr);
  if (outLength <= 0) throw std::runtime_error("text conversion failed");
  std::string bytes(static_cast<std::size_t>(outLength), '\0');
  WideCharToMultiByte(CP_ACP, 0, units, inLength, bytes.data(), outLength, nullptr, nullptr);
  return bytes;
}

}  // namespace

std::u16string AnsiToUtf16(std::string_view ansi) { return DecodeAnsi(ansi); }

std::string Utf16ToAnsi(std::u16string_view text) { return EncodeAnsi(text); }

}  // namespace platform
