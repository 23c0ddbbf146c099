// The module's own file: the one that contains this code, not the host's executable.
#pragma once

#include <string>

namespace platform {

void* SelfModuleHandle();

// Full path as the system reports it into a buffer of 255 characters of the ANSI code page.
std::u16string SelfModulePath();

// The whole path, never cut, in the form LoadLibraryByName takes: UTF-8 read from the system's
// UTF-16 name on Windows, the loader's own bytes on POSIX. Empty when it cannot be told.
std::string SelfModuleFullPath();

// Keeps this module mapped to the end of the process, whatever its path, so that objects the
// host still holds keep valid code after the host unloads it.
void PinSelfModule();

}  // namespace platform
