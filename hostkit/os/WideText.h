// UTF-8 and the system's UTF-16, for the Windows side of the host's programs: the one
// conversion that their command lines, paths and system texts go through.
#pragma once

#if defined(_WIN32)
#include <string>

namespace hostsim::os {

// Invalid input gives U+FFFD in place of what could not be read, as the system converts.
std::wstring Utf16(const std::string& utf8);
std::string Utf8(const std::wstring& utf16);

}  // namespace hostsim::os
#endif
