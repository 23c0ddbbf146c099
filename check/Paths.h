// The check keeps its paths as UTF-8 text; these turn them into the system's paths and back, so
// that a folder outside the ANSI code page is reached whole on Windows too.
#pragma once

#include <filesystem>
#include <string>

namespace check {

inline std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace check
