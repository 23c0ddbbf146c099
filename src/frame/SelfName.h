// The module's knowledge of its own file.
#pragma once

#include <string>

namespace frame {

void* SelfModuleHandle();
// Full path of this module (at most 255 characters of the ANSI code page).
std::u16string SelfFileName();
// The path without its directory; a path without a separator is returned whole.
std::u16string SelfShortName();

// Everything up to and including the last path separator removed.
std::u16string ShortNameOf(const std::u16string& path);

}  // namespace frame
