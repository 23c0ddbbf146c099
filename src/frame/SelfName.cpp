#include "frame/SelfName.h"

#include "platform/selfmodule.h"

namespace frame {

void* SelfModuleHandle() { return platform::SelfModuleHandle(); }

std::u16string SelfFileName() { return platform::SelfModulePath(); }

std::u16string ShortNameOf(const std::u16string& path) {
  // The host's paths use backslashes; POSIX paths use slashes.
  std::size_t cut = path.find_last_of(u"\\/");
  return cut == std::u16string::npos ? path : path.substr(cut + 1);
}

std::u16string SelfShortName() { return ShortNameOf(SelfFileName()); }

}  // namespace frame
