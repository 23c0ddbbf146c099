// What a file given as the module is, read from its first bytes (the PE or ELF header), in
// words a person at the site can act on: "a 64-bit Windows DLL (x64)", "a text file".
#pragma once

#include <string>

namespace check {

// The kind of the file at `path` (UTF-8); empty when it cannot be read.
std::string FileKind(const std::string& path);

}  // namespace check
