// MSXML keeps its documents in memory of its own; a scope of XML work changes nothing there.
#include "platform/xmlmemory.h"

namespace platform {

XmlWorkMemory::XmlWorkMemory() noexcept = default;

XmlWorkMemory::~XmlWorkMemory() = default;

}  // namespace platform
