// The module's own file on Windows: the module that contains this code, found from an address
// inside it, not the host's executable.
#include "platform/selfmodule.h"

#include <windows.h>

#include <string>

#include "platform/text.h"

namespace platform {
namespace {

constexpr DWORD kPathCapacity = 255;
// The longest path that Windows gives out, in UTF-16 units.
constexpr std::size_t kLongestPath = 32767;

void AddressInThisModule() {}

}  // namespace

void* SelfModuleHandle() {
  HMODULE module = nullptr;
  const DWORD flags =
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  if (!GetModuleHandleExW(flags, reinterpret_cast<LPCWSTR>(&AddressInThisModule), &module)) {
    return nullptr;
  }
  return module;
}

std::u16string SelfModulePath() {
  auto* module = static_cast<HMODULE>(SelfModuleHandle());
  if (module == nullptr) return {};
  char path[kPathCapacity] = {};
  DWORD length = GetModuleFileNameA(module, path, kPathCapacity);
  // A path that does not fit is cut at the buffer's end (and older systems leave no zero).
  if (length > kPathCapacity) length = kPathCapacity;
  return AnsiToUtf16(std::string_view(path, length));
}

std::string SelfModuleFullPath() {
  auto* module = static_cast<HMODULE>(SelfModuleHandle());
  if (module == nullptr) return {};
  std::wstring path(MAX_PATH, L'\0');
  while (true) {
    const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return Utf16ToUtf8(std::u16string(path.begin(), path.end()));
    }
    // The name filled the buffer, so it may have been cut: again with a larger one.
    if (path.size() > kLongestPath) return {};
    path.resize(path.size() * 2);
  }
}

void PinSelfModule() {
  // By address, not by file name: the ANSI name of SelfModulePath is cut at 255 characters and
  // loses every character outside the code page, and reloading by it would pin nothing.
  HMODULE module = nullptr;
  const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN;
  static_cast<void>(
      GetModuleHandleExW(flags, reinterpret_cast<LPCWSTR>(&AddressInThisModule), &module));
}

}  // namespace platform
