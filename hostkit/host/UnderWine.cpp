// A unit of its own: the system's headers and the host ABI header declare the same COM names.
#include "UnderWine.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace hostsim {

bool UnderWine() {
#if defined(_WIN32)
  const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
  return false;
#endif
}

}  // namespace hostsim
