// Dynamic libraries on Windows. Names and paths arrive as UTF-8 and are loaded through the
// wide-character call, so that no character is lost to the ANSI code page.
#include "platform/dynlib.h"

#include <windows.h>

#include "platform/text.h"

namespace platform {
namespace {

std::wstring Wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// A drive's root path (C:\...) or a UNC path (\\server\...): the only paths that
// LOAD_WITH_ALTERED_SEARCH_PATH is defined for.
bool IsAbsolutePath(const std::wstring& path) {
  if (path.size() >= 3 && path[1] == L':' && IsSeparator(path[2])) return true;
  return path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]);
}

// A full path too long for the system's ordinary limit is handed over in its extended form
// (\\?\C:\... or \\?\UNC\server\...), which the loader takes whole; such a path is not
// normalised, so its separators become backslashes.
std::wstring Extended(std::wstring path) {
  if (path.size() < MAX_PATH || path.rfind(LR"(\\?\)", 0) == 0) return path;
  for (wchar_t& c : path) c = c == L'/' ? L'\\' : c;
  if (path[1] == L':') return LR"(\\?\)" + path;
  return LR"(\\?\UNC)" + path.substr(1);
}

}  // namespace

LoadResult LoadLibraryByName(const std::string& name) {
  LoadResult result;
  const std::wstring wide = Wide(Utf8ToUtf16(name));
  // A library loaded by its full path finds its own dependencies in its folder first, not in the
  // host's current folder. A plain name is looked for in the application's folder and the
  // system folder only, never in the current folder or along PATH, where anyone may put a file.
  if (IsAbsolutePath(wide)) {
    result.handle = LoadLibraryExW(Extended(wide).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  } else {
    result.handle = LoadLibraryExW(
        wide.c_str(), nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  }
  if (result.handle == nullptr) result.errorCode = static_cast<int>(GetLastError());
  return result;
}

void* FindLoadedLibrary(const std::string& fileName) {
  // Looks among the modules of the process by name only: no file is searched for or loaded.
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(0, Wide(Utf8ToUtf16(fileName)).c_str(), &module)) return nullptr;
  return module;
}

void* LookupSymbol(void* library, const char* name) {
  if (library == nullptr || name == nullptr) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

}  // namespace platform
