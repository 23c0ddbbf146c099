// Dynamic libraries: load by name or path, look up an entry point.
#pragma once

#include <string>

namespace platform {

struct LoadResult {
  void* handle = nullptr;  // null on failure
  int errorCode = 0;       // the system's error code of a failed load; 126 when not found
};

// A full path loads that file. A plain name is looked for on POSIX in the system's search order
// (the RUNPATH of the module first), on Windows in the application's folder and the system
// folder only.
LoadResult LoadLibraryByName(const std::string& name);

// The library of that file name (no folder) that the process has loaded already, found among the
// loaded modules without looking at the file system; null when none is. It takes a reference that
// is never given back, so the library stays for as long as the caller may use it.
void* FindLoadedLibrary(const std::string& fileName);

// Null when the library has no such entry point.
void* LookupSymbol(void* library, const char* name);

}  // namespace platform
