// Properties of host objects: property paths, single values and texts.
#include <cstdint>
#include <string>

#include "ReferInt.h"
#include "frame/TextRead.h"
#include "frame/intfcom.h"
#include "frame/intfcom_state.h"

namespace frame {
namespace {

// Reads properties of host objects as objects, integers, texts or interfaces. Most reads first
// walk a dotted path to the object that owns the last name, then make one host call for the value
// there. A missing path part, a missing host or a refused read all end in the caller's default, so
// a caller cannot tell them apart.
constexpr std::int32_t kFirstPropertyBuffer = 1024;
constexpr char kPathSeparator = '.';

// ReadObjProp delivers either an object or a 32-bit integer in the low bits of the cell.
std::int32_t CellAsInteger(void* cell) {
  // Goes through an unsigned 32-bit value to drop the upper half of a wider pointer; a cell of
  // 0xFFFFFFFF gives -1.
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(cell)));
}

// One ReadObjProp of the last part of a path; false when there is no object to ask or the
// host has no such property.
bool ReadObjCell(iQP6CommonInterface* self, void* owner, const std::string& name, void** cell) {
  if (owner == nullptr) return false;
  qp6::Ref<iQP6HostApplication> host = HostApplication();
  return host && host->ReadObjProp(self, owner, name.c_str(), cell) != qp6False;
}

}  // namespace

// For "A.B.C" this reads "A" from Obj, then "B" from that result, and leaves "C" in PropName. If
// "A" is missing the walk stops with "B.C" left, so callers must test the returned object before
// using the name.
void* tInterfaceCommon::FindObjectForProp(void* Obj, std::string& PropName) {
  void* current = Obj;
  std::string::size_type stop;
  while (current != nullptr && (stop = PropName.find(kPathSeparator)) != std::string::npos) {
    void* next = nullptr;
    // A refused read clears next, so a value the host may have written on failure is not followed.
    if (!ReadObjCell(CommonInterface(), current, PropName.substr(0, stop), &next)) next = nullptr;
    current = next;
    PropName.erase(0, stop + 1);
  }
  return current;
}

void* tInterfaceCommon::GetObjProperty(void* Obj, const std::string& PropName, void* defvalue) {
  std::string name = PropName;
  void* owner = FindObjectForProp(Obj, name);
  void* value = nullptr;
  // The default stands for a failed read only: a property that exists but holds null comes back as
  // null.
  return ReadObjCell(CommonInterface(), owner, name, &value) ? value : defvalue;
}

std::int32_t tInterfaceCommon::GetIntProperty(void* Obj, const std::string& PropName,
                                              std::int32_t defvalue) {
  std::string name = PropName;
  void* owner = FindObjectForProp(Obj, name);
  void* value = nullptr;
  return ReadObjCell(CommonInterface(), owner, name, &value) ? CellAsInteger(value) : defvalue;
}

// Overload resolution picks this method for an IReferentItem pointer. The same pointer passed as
// void* would go to the path-walking version and be treated as a host object.
std::int32_t tInterfaceCommon::GetIntProperty(IReferentItem* R, const std::string& PropName,
                                              std::int32_t defvalue) {
  if (R == nullptr) return defvalue;
  std::int32_t value = 0;
  if (R->GetItemIntProp(PropName.c_str(), &value) == qp6False) return defvalue;
  return value;
}

std::int64_t tInterfaceCommon::GetInt64Property(void* Obj, const std::string& PropName,
                                                std::int64_t defvalue) {
  std::string name = PropName;
  void* owner = FindObjectForProp(Obj, name);
  qp6::Ref<iQP6HostApplication> host = HostApplication();
  if (owner == nullptr || !host) return defvalue;
  std::int64_t value = 0;
  // Uses a host call of its own, because the integer read through an object cell keeps only 32
  // bits.
  if (host->ReadInt64Prop(CommonInterface(), owner, name.c_str(), &value) == qp6False) {
    return defvalue;
  }
  return value;
}

// PropName goes to the host as it stands, dots included; GetStringProperty resolves a path first
// and then calls this, leaving the null test of the owner to it.
std::string tInterfaceCommon::GetStringAttribute(void* Obj, const std::string& PropName,
                                                 const std::string& defvalue) {
  qp6::Ref<iQP6HostApplication> host = HostApplication();
  if (Obj == nullptr || !host) return defvalue;
  return ReadHostText(kFirstPropertyBuffer, defvalue, [&](char* buffer, std::int32_t* size) {
    return host->ReadStrProp(CommonInterface(), Obj, PropName.c_str(), buffer, size);
  });
}

std::string tInterfaceCommon::GetStringProperty(void* Obj, const std::string& PropName,
                                                const std::string& defvalue) {
  std::string name = PropName;
  void* owner = FindObjectForProp(Obj, name);
  return GetStringAttribute(owner, name, defvalue);
}

bool tInterfaceCommon::GetObjInterface(void* Obj, const tGUID& IID, void** Intf) {
  qp6::Ref<iQP6HostApplication> host = HostApplication();
  // Intf is not written on this path, so a caller should set it to null beforehand.
  if (!host) return false;
  return host->QueryObjIntf(CommonInterface(), Obj, &IID, Intf) != qp6False;
}

}  // namespace frame
