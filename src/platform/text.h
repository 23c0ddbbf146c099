// Text conversion between the module's UTF-16 text, UTF-8 and the 8-bit ANSI code page.
// Malformed input never fails: an undecodable byte or unit becomes U+FFFD, and a character
// the ANSI code page cannot represent becomes '?'.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view text);
// Whether the bytes are well-formed UTF-8 (RFC 3629), i.e. Utf8ToUtf16 replaces nothing in them
// and Utf16ToUtf8 gives the same bytes back.
bool IsWellFormedUtf8(std::string_view bytes);
// Whether every byte is below 0x80: such text reads alike in UTF-8 and every ANSI code page.
bool IsAscii(std::string_view bytes);

// The ANSI code page: on Windows the system's; on POSIX a process setting, the iconv name in
// the environment variable ZOLODLV_ANSI_CODEPAGE (a bare number n means "CPn"), windows-1252
// when unset.
std::u16string AnsiToUtf16(std::string_view ansi);
std::string Utf16ToAnsi(std::u16string_view text);

}  // namespace platform
