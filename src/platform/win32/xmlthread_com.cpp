// On Windows the XML service is MSXML through COM, which needs COM on the calling thread. The
// thread joins a single-threaded apartment; the result is ignored (a thread that already chose
// its apartment keeps it, and MSXML serves both kinds), and COM is never uninitialised, since
// the thread belongs to the host.
#include "platform/xmlthread.h"

#include <objbase.h>

namespace platform {

void PrepareThreadForXml() noexcept {
  static_cast<void>(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

}  // namespace platform
