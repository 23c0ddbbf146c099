// Dynamic libraries: load by name or path, look up an entry point.
#pragma once

#include <string>

namespace platform {

struct LoadResult {
  void* handle = nullptr;  // null on failure
  int errorCode = 0;       // the system's error code of a failed load; 126 when not found
};

// A plain name follows the system's search order (on POSIX: the RUNPATH of the module first).
LoadResult LoadLibraryByName(const std::string& name);

// Null when the library has no such entry point.
void* LookupSymbol(void* library, const char* name);

}  // namespace platform
