// Process-wide frame state: the registry of live interface objects and the host application
// object. One mutex guards both, because the host may drop its last reference to an object
// (which leaves the registry) on any thread while another thread asks for an interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Ref.h"
#include "qp6Intf.h"

namespace frame {

class tInterfaceCommon;

// Enters an object into the first empty slot, growing the registry by 4 slots when none is.
void RegisterObject(tInterfaceCommon* object);
// Empties every slot that refers to the object.
void UnregisterObject(tInterfaceCommon* object);
// The first registered object of that number, with a reference taken; null when none is.
tInterfaceCommon* FindRegisteredObject(std::int32_t number);
// The slots as they are, empty ones null (for diagnostics and tests).
std::vector<tInterfaceCommon*> RegistrySlots();
std::size_t RegisteredObjectCount();
// Releases the registry array as a whole; live objects stay alive, in no registry.
void ReleaseRegistry();

// A counted reference to the stored application object, or null before the first gate.
qp6::Ref<iQP6HostApplication> HostApplication();
// Replaces the stored object; the reference held before is released.
void SetHostApplication(iQP6HostApplication* host);

}  // namespace frame
