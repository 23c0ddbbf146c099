// Dynamic libraries on Windows. Names and paths arrive as UTF-8 and are loaded through the
// wide-character call, so that no character is lost to the ANSI code page.
#include "platform/dynlib.h"

#include <windows.h>

#include "platform/text.h"

namespace platform {
namespace {

std::wstring Wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

}  // namespace

LoadResult LoadLibraryByName(const std::string& name) {
  LoadResult result;
  result.handle = LoadLibraryW(Wide(Utf8ToUtf16(name)).c_str());
  if (result.handle == nullptr) result.errorCode = static_cast<int>(GetLastError());
  return result;
}

void* LookupSymbol(void* library, const char* name) {
  if (library == nullptr || name == nullptr) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

}  // namespace platform
