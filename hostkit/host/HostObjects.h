// The object model of the scriptable host: opaque host objects with properties (which can
// also be lists), reference books of them, and the interface items behind them. A test builds
// the model; ScriptHost answers the module's property, book and list slots from it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HostObjects_items.h"
#include "qp6Intf.h"

namespace hostsim {

// A host object as the module sees it: an opaque pointer that it only hands back.
struct PropObject {
  explicit PropObject(std::string objectLabel) : label(std::move(objectLabel)) {}

  const std::string label;
  // FindRefObject finds a book entry by it.
  std::int32_t ident = 0;
  // ReadObjProp delivers an object, or an integer in the low 32 bits of the cell.
  std::map<std::string, PropObject*> objProps;
  std::map<std::string, std::int32_t> intProps;
  std::map<std::string, std::int64_t> int64Props;
  std::map<std::string, std::string> strProps;
  // As a list: ListCount and ListItemAt. Entries may be null.
  std::vector<PropObject*> items;
  // QueryObjIntf asks this interface object for the IID; null serves nothing.
  IQP6Unknown* intf = nullptr;

  void* Handle() { return this; }
};

class HostObjects {
 public:
  PropObject& NewObject(std::string label);
  RefItem& NewItem(std::string label);
  RefItem& NewClassifier(std::string label);
  PrintCheck& NewPrintCheck(std::string label);
  CurrLine& NewCurrLine(std::string label);
  PayBinding& NewPayBinding(std::string label);

  // Appends an entry of book RefNum for item under ident; returns its host object.
  PropObject& AddBookEntry(std::int32_t RefNum, std::int32_t ident, IQP6Unknown* item,
                           std::string label);
  // Entries of each book in position order; null entries stand for empty positions.
  std::map<std::int32_t, std::vector<PropObject*>> books;

  // The object behind a handle the module passes back, or null for a handle not made here.
  PropObject* Find(void* handle) const;
  // "label=count" for every interface item whose count is not back at 1, the creator's.
  std::vector<std::string> UnbalancedRefs() const;

 private:
  std::vector<std::unique_ptr<PropObject>> objects_;
  std::vector<std::unique_ptr<RefItem>> items_;
  std::vector<std::unique_ptr<PrintCheck>> checks_;
  std::vector<std::unique_ptr<CurrLine>> lines_;
  std::vector<std::unique_ptr<PayBinding>> bindings_;
};

}  // namespace hostsim
