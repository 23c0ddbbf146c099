// The module's own file on POSIX, found with dladdr from an address inside this code.
#include "platform/selfmodule.h"

#include <dlfcn.h>

#include <string>

#include "platform/text.h"

namespace platform {
namespace {

constexpr std::size_t kPathCapacity = 255;

void* AddressInThisModule() { return reinterpret_cast<void*>(&AddressInThisModule); }

}  // namespace

void* SelfModuleHandle() {
  Dl_info info{};
  if (dladdr(AddressInThisModule(), &info) == 0) return nullptr;
  return info.dli_fbase;
}

std::u16string SelfModulePath() {
  Dl_info info{};
  if (dladdr(AddressInThisModule(), &info) == 0 || info.dli_fname == nullptr) return {};
  std::string path = info.dli_fname;
  if (path.size() > kPathCapacity) path.resize(kPathCapacity);
  // File names on POSIX are UTF-8, not ANSI text.
  return Utf8ToUtf16(path);
}

}  // namespace platform
