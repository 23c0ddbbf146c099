// Where a test loads a library of the build from.
#pragma once

#include <filesystem>
#include <string>

// Under Windows (or wine) the build's path may not be one the loader reads; the libraries lie
// beside the test, the first place LoadLibrary looks.
inline std::string LibraryPath(const char* built) {
#if defined(_WIN32)
  return std::filesystem::path(built).filename().string();
#else
  return built;
#endif
}
