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

std::string SelfModuleFullPath() {
  Dl_info info{};
  if (dladdr(AddressInThisModule(), &info) == 0 || info.dli_fname == nullptr) return {};
  return info.dli_fname;
}

void PinSelfModule() {
  // The full name that dladdr reports, not the cut one; RTLD_NOLOAD only marks the mapping
  // that is already there, and the reference it takes is never given back.
  Dl_info info{};
  if (dladdr(AddressInThisModule(), &info) == 0 || info.dli_fname == nullptr) return;
  static_cast<void>(dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE));
}

}  // namespace platform
