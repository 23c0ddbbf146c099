// Host objects of ScriptHost: properties, reference books and lists, answered from the model
// in `objects`. A handle that the model did not make answers "not found", as a null one does.
// Each call is recorded with the label of the object it was made on.
#include "ScriptHost.h"

namespace hostsim {
namespace {

// A null name is taken as an empty one, because building a std::string from a null pointer is
// undefined.
std::string NameOf(const char* Name) { return Name != nullptr ? Name : ""; }

// Returns a pointer into the map instead of a copy, so an absent name (null) stays distinct from a
// stored zero or empty text. Use it before the map changes.
template <typename Map>
const typename Map::mapped_type* Property(const Map& props, const char* Name) {
  auto it = props.find(NameOf(Name));
  return it != props.end() ? &it->second : nullptr;
}

}  // namespace

// Tells a null handle from one the model does not know, though the lookups below answer both
// alike.
std::string ScriptHost::LabelOf(void* handle) const {
  if (handle == nullptr) return "null";
  const PropObject* object = objects.Find(handle);
  return object != nullptr ? object->label : "?";
}

qp6Bool ScriptHost::ReadObjProp(iQP6CommonInterface* Intf, void* Obj, const char* Name,
                                void** Value) {
  // Recorded before any check, so a call that fails shows in the record too.
  RecordObjectCall(Intf, "ReadObjProp " + LabelOf(Obj) + " " + NameOf(Name));
  const PropObject* object = objects.Find(Obj);
  if (object == nullptr || Value == nullptr) return qp6False;
  // Object properties are tried first: a name held in both maps yields the handle, and its integer
  // is never reached.
  if (auto* target = Property(object->objProps, Name)) {
    *Value = (*target)->Handle();
    return qp6True;
  }
  // Going through 32 unsigned bits prevents sign extension: on a 64-bit build -1 arrives as
  // 0x00000000FFFFFFFF.
  if (auto* number = Property(object->intProps, Name)) {
    // A 32-bit host writes the integer into the whole cell; the upper bits stay 0 here.
    *Value =
        reinterpret_cast<void*>(static_cast<std::uintptr_t>(static_cast<std::uint32_t>(*number)));
    return qp6True;
  }
  return qp6False;
}

qp6Bool ScriptHost::ReadInt64Prop(iQP6CommonInterface* Intf, void* Obj, const char* Name,
                                  std::int64_t* Value) {
  RecordObjectCall(Intf, "ReadInt64Prop " + LabelOf(Obj) + " " + NameOf(Name));
  const PropObject* object = objects.Find(Obj);
  if (object == nullptr || Value == nullptr) return qp6False;
  const std::int64_t* number = Property(object->int64Props, Name);
  // Neither failing exit writes to Value, so the caller's variable keeps what it held. An integer
  // stored in intProps is not found here.
  if (number == nullptr) return qp6False;
  *Value = *number;
  return qp6True;
}

qp6Bool ScriptHost::ReadStrProp(iQP6CommonInterface* Intf, void* Obj, const char* Name,
                                char* Buffer, std::int32_t* Size) {
  RecordObjectCall(Intf, "ReadStrProp " + LabelOf(Obj) + " " + NameOf(Name));
  const PropObject* object = objects.Find(Obj);
  // Stays without a value for an unknown object or name, which keeps a missing property distinct
  // from one whose text is empty.
  std::optional<std::string> value;
  if (object != nullptr) {
    if (const std::string* text = Property(object->strProps, Name)) value = *text;
  }
  return AnswerText(value, Buffer, Size);
}

qp6Bool ScriptHost::QueryObjIntf(iQP6CommonInterface* Intf, void* Obj, const tGUID* IID,
                                 void** Out) {
  RecordObjectCall(Intf, "QueryObjIntf " + LabelOf(Obj));
  if (Out == nullptr) return qp6False;
  *Out = nullptr;
  // Out is already null here, so the early return below cannot leave a stale pointer in it.
  const PropObject* object = objects.Find(Obj);
  if (object == nullptr || object->intf == nullptr || IID == nullptr) return qp6False;
  // Only QP6_S_OK counts as success; any other result code becomes qp6False.
  return object->intf->QueryInterface(*IID, Out) == QP6_S_OK ? qp6True : qp6False;
}

void* ScriptHost::FindRefObject(iQP6CommonInterface* Intf, std::int32_t RefNum, std::int32_t Id) {
  RecordObjectCall(Intf, "FindRefObject " + std::to_string(RefNum) + " " + std::to_string(Id));
  auto book = objects.books.find(RefNum);
  if (book == objects.books.end()) return nullptr;
  // A linear search in book order: of two entries with the same ident the first wins, and null
  // entries are passed over.
  for (PropObject* entry : book->second) {
    if (entry != nullptr && entry->ident == Id) return entry->Handle();
  }
  return nullptr;
}

std::int32_t ScriptHost::RefObjectCount(iQP6CommonInterface* Intf, std::int32_t RefNum) {
  RecordObjectCall(Intf, "RefObjectCount " + std::to_string(RefNum));
  auto book = objects.books.find(RefNum);
  // Null entries are counted as well, which keeps the count in step with the positions RefObjectAt
  // accepts. A book that does not exist counts as an empty one.
  return book != objects.books.end() ? static_cast<std::int32_t>(book->second.size()) : 0;
}

void* ScriptHost::RefObjectAt(iQP6CommonInterface* Intf, std::int32_t RefNum, std::int32_t Index) {
  RecordObjectCall(Intf, "RefObjectAt " + std::to_string(RefNum) + " " + std::to_string(Index));
  auto book = objects.books.find(RefNum);
  // With three entries, positions 0 to 2 are valid; -1 and 3 give null.
  if (book == objects.books.end() || Index < 0 ||
      static_cast<std::size_t>(Index) >= book->second.size()) {
    return nullptr;
  }
  PropObject* entry = book->second[static_cast<std::size_t>(Index)];
  return entry != nullptr ? entry->Handle() : nullptr;
}

std::int32_t ScriptHost::ListCount(iQP6CommonInterface* Intf, void* List) {
  RecordObjectCall(Intf, "ListCount " + LabelOf(List));
  const PropObject* list = objects.Find(List);
  return list != nullptr ? static_cast<std::int32_t>(list->items.size()) : 0;
}

void* ScriptHost::ListItemAt(iQP6CommonInterface* Intf, void* List, std::int32_t Index) {
  RecordObjectCall(Intf, "ListItemAt " + LabelOf(List) + " " + std::to_string(Index));
  const PropObject* list = objects.Find(List);
  // The same bounds rule as in RefObjectAt; a null item inside the range also answers null.
  if (list == nullptr || Index < 0 || static_cast<std::size_t>(Index) >= list->items.size()) {
    return nullptr;
  }
  PropObject* item = list->items[static_cast<std::size_t>(Index)];
  return item != nullptr ? item->Handle() : nullptr;
}

}  // namespace hostsim
