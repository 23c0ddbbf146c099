// INITDLL, DONEDLL and the two interface requests of the host.
#include "frame/intfcom_entry.h"

#include <utility>

#include "Ref.h"
#include "frame/intfcom.h"
#include "frame/intfcom_state.h"
#include "platform/selfmodule.h"

namespace frame {
namespace {

constexpr std::int32_t kRefusedDLLType = 114;
constexpr std::int32_t kNotServed = 2;
constexpr std::int32_t kServerMinDBVersion = 89;
constexpr std::int32_t kClientMinDBVersion = 0;

// Stores an object's interface for iid into the host's cell, releasing what the cell held.
// Answers false (cell cleared) when the object does not serve iid.
bool HandOut(tInterfaceCommon& object, const tGUID& iid, IQP6Unknown** intf) {
  void* p = nullptr;
  const bool served = object.QueryInterface(iid, &p) == QP6_S_OK;
  if (IQP6Unknown* old = *intf) {
    *intf = nullptr;
    old->Release();
  }
  *intf = static_cast<IQP6Unknown*>(p);
  return served;
}

// Initialize's code; a failure raised inside it counts as "not served", so that the object
// goes again like one whose Initialize refused.
std::int32_t InitializeObject(tInterfaceCommon& object) {
  try {
    return object.Initialize();
  } catch (...) {
    return kNotServed;
  }
}

std::int32_t GetInterface(const tGUID& iid, std::int32_t minDBVersion, std::int32_t* version,
                          iQP6HostApplication* host, std::int32_t number, IQP6Unknown** intf) {
  const auto hold = qp6::Ref<iQP6HostApplication>::Share(host);  // for the duration of the call
  const tInterfaceClassInfo& cls = InterfaceClass();
  if (const std::int32_t code = VersionGate(host, version, cls.MinMidServVersion(), minDBVersion);
      code != 0) {
    return code;
  }
  if (intf == nullptr) return kNotServed;

  if (tInterfaceCommon* existing = FindRegisteredObject(number)) {
    const bool served = HandOut(*existing, iid, intf);
    existing->Release();  // the lookup's own reference
    return served ? 0 : kNotServed;
  }

  tInterfaceCommon* created = cls.Create(number);
  // A temporary reference keeps the object alive while it is handed out or refused.
  created->AddRef();
  const bool served = HandOut(*created, iid, intf);
  if (!served) {
    created->Release();  // the object made for this attempt goes again
    return kNotServed;
  }
  created->Release();
  const std::int32_t code = InitializeObject(*created);
  if (code != 0) {
    // Releasing the only reference destroys the object, which leaves the registry.
    std::exchange(*intf, nullptr)->Release();
  }
  return code;
}

}  // namespace

qp6Bool InitDll(std::int32_t dllType, tDLLInfo* info, std::int32_t* errorCode) {
  if (dllType != 0 && dllType != 3) {
    if (errorCode != nullptr) *errorCode = kRefusedDLLType;
    return qp6False;
  }
  if (info != nullptr) InterfaceClass().FillDLLInfo(*info);
  return qp6True;
}

void DoneDll() {
  // Objects the host still holds need this code after the host unloads the module.
  if (RegisteredObjectCount() > 0) platform::PinSelfModule();
  ReleaseRegistry();
  SetHostApplication(nullptr);
}

std::int32_t GetServerInterface(std::int32_t* version, iQP6HostApplication* host,
                                std::int32_t number, IQP6Unknown** intf) {
  return GetInterface(qp6::IID_iQP6ServerInterface, kServerMinDBVersion, version, host, number,
                      intf);
}

std::int32_t GetClientInterface(std::int32_t* version, iQP6HostApplication* host,
                                std::int32_t number, IQP6Unknown** intf) {
  return GetInterface(qp6::IID_iQP6ClientInterface, kClientMinDBVersion, version, host, number,
                      intf);
}

}  // namespace frame
