// Resources by name from the module's RCDATA resources (src/module/zolodlv.rc). The system
// compares resource names without regard to case.
#include "platform/resources.h"

#include <windows.h>

#include <string>

#include "platform/selfmodule.h"

namespace platform {

std::optional<std::string_view> FindResourceBytes(std::string_view name) {
  // An empty name, or one starting with '#' (which the system reads as a number), names no
  // resource of ours.
  if (name.empty() || name.front() == '#' || name.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  auto* module = static_cast<HMODULE>(SelfModuleHandle());
  if (module == nullptr) return std::nullopt;
  const std::string zeroTerminated(name);
  HRSRC info = FindResourceA(module, zeroTerminated.c_str(), MAKEINTRESOURCEA(10));  // RT_RCDATA
  if (info == nullptr) return std::nullopt;
  HGLOBAL loaded = LoadResource(module, info);
  const DWORD size = SizeofResource(module, info);
  if (size == 0) return std::string_view();
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) return std::nullopt;
  // A loaded resource stays mapped as long as the module; there is nothing to free.
  return std::string_view(static_cast<const char*>(bytes), size);
}

}  // namespace platform
