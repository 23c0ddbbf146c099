// Making the folders on a log file's path, which the module registers as 8-bit text in the
// host's code page: each folder's name goes to the system as that text, as fopen takes the
// file's.
#pragma once

#include <string>

namespace errors32 {

// Makes every folder on the way to `file` that is missing; one that cannot be made is left
// for the file's open to fail on.
void MakeFoldersFor(const std::string& file);

}  // namespace errors32
