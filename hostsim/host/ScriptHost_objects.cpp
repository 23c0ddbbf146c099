// Host objects of ScriptHost: properties, reference books, lists. Until a test scripts them,
// every lookup answers "not found".
#include "ScriptHost.h"

namespace hostsim {

// Value is left unwritten, so the caller must go by the result and not read it. A null name is
// recorded as an empty one.
qp6Bool ScriptHost::ReadObjProp(iQP6CommonInterface*, void*, const char* Name, void**) {
  Record(std::string("ReadObjProp ") + (Name != nullptr ? Name : ""));
  return qp6False;
}

qp6Bool ScriptHost::ReadInt64Prop(iQP6CommonInterface*, void*, const char* Name, std::int64_t*) {
  Record(std::string("ReadInt64Prop ") + (Name != nullptr ? Name : ""));
  return qp6False;
}

// Neither the buffer nor Size is touched: a caller gets no length to allocate for, just the
// refusal.
qp6Bool ScriptHost::ReadStrProp(iQP6CommonInterface*, void*, const char* Name, char*,
                                std::int32_t*) {
  Record(std::string("ReadStrProp ") + (Name != nullptr ? Name : ""));
  return qp6False;
}

qp6Bool ScriptHost::QueryObjIntf(iQP6CommonInterface*, void*, const tGUID*, void** Out) {
  Record("QueryObjIntf");
  // Unlike the property readers, this clears the output, so a caller that tests the pointer
  // instead of the result also sees a failure.
  if (Out != nullptr) *Out = nullptr;
  return qp6False;
}

void* ScriptHost::FindRefObject(iQP6CommonInterface*, std::int32_t RefNum, std::int32_t Id) {
  Record("FindRefObject " + std::to_string(RefNum) + " " + std::to_string(Id));
  return nullptr;
}

// Zero agrees with RefObjectAt, which has no object at any index: a loop over the count never
// runs.
std::int32_t ScriptHost::RefObjectCount(iQP6CommonInterface*, std::int32_t RefNum) {
  Record("RefObjectCount " + std::to_string(RefNum));
  return 0;
}

void* ScriptHost::RefObjectAt(iQP6CommonInterface*, std::int32_t RefNum, std::int32_t Index) {
  Record("RefObjectAt " + std::to_string(RefNum) + " " + std::to_string(Index));
  return nullptr;
}

std::int32_t ScriptHost::ListCount(iQP6CommonInterface*, void*) {
  Record("ListCount");
  return 0;
}

// The index is recorded but not the list, so calls on different lists look alike in the record.
void* ScriptHost::ListItemAt(iQP6CommonInterface*, void*, std::int32_t Index) {
  Record("ListItemAt " + std::to_string(Index));
  return nullptr;
}

}  // namespace hostsim
