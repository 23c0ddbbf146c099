// On POSIX the XML libraries need no per-thread preparation: the XML service sets up what it
// needs on first use.
#include "platform/xmlthread.h"

namespace platform {

void PrepareThreadForXml() noexcept {}

}  // namespace platform
