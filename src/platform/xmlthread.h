// Per-thread preparation for the XML service. Every thread that runs XML work calls this first;
// repeated calls are harmless, and the preparation is never undone.
#pragma once

namespace platform {

void PrepareThreadForXml() noexcept;

}  // namespace platform
