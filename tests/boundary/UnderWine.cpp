// Whether the suite runs under wine. A unit of its own: the system's headers and the host ABI
// header declare the same COM names.
#if defined(_WIN32)
#include <windows.h>
#endif

namespace boundary {

bool UnderWine() {
#if defined(_WIN32)
  const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
  return false;
#endif
}

}  // namespace boundary
