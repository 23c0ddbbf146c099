// The module's own file: the one that contains this code, not the host's executable.
#pragma once

#include <string>

namespace platform {

void* SelfModuleHandle();

// Full path as the system reports it into a buffer of 255 characters of the ANSI code page.
std::u16string SelfModulePath();

// Keeps this module mapped to the end of the process, whatever its path, so that objects the
// host still holds keep valid code after the host unloads it.
void PinSelfModule();

}  // namespace platform
