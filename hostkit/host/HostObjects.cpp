/*
 * Creates the host model's objects and owns them until the HostObjects itself is destroyed. Each
 * New method hands its object to Keep, which files it in a store for that type; books and the
 * objects' own links hold plain pointers that own nothing. Because the stores keep the interface
 * items whatever their counts, UnbalancedRefs can still read those counts after the module has
 * finished.
 */
#include "HostObjects.h"

#include <algorithm>

namespace hostsim {
namespace {

// The reference stays valid as the store grows: only the unique_ptrs move, not the objects.
template <typename T>
T& Keep(std::vector<std::unique_ptr<T>>& store, std::unique_ptr<T> made) {
  store.push_back(std::move(made));
  return *store.back();
}

// A reference never released shows as "label=2", one release too many as "label=0".
template <typename T>
void CollectUnbalanced(const std::vector<std::unique_ptr<T>>& store,
                       std::vector<std::string>& out) {
  for (const auto& item : store) {
    const std::int32_t count = item->refs.Value();
    if (count != 1) out.push_back(item->label + "=" + std::to_string(count));
  }
}

}  // namespace

PropObject& HostObjects::NewObject(std::string objectLabel) {
  return Keep(objects_, std::make_unique<PropObject>(std::move(objectLabel)));
}
RefItem& HostObjects::NewItem(std::string objectLabel) {
  return Keep(items_, std::make_unique<RefItem>(std::move(objectLabel), false));
}
RefItem& HostObjects::NewClassifier(std::string objectLabel) {
  return Keep(items_, std::make_unique<RefItem>(std::move(objectLabel), true));
}
PrintCheck& HostObjects::NewPrintCheck(std::string objectLabel) {
  return Keep(checks_, std::make_unique<PrintCheck>(std::move(objectLabel)));
}
CurrLine& HostObjects::NewCurrLine(std::string objectLabel) {
  return Keep(lines_, std::make_unique<CurrLine>(std::move(objectLabel)));
}
PayBinding& HostObjects::NewPayBinding(std::string objectLabel) {
  return Keep(bindings_, std::make_unique<PayBinding>(std::move(objectLabel)));
}

// Takes no reference on item, so the entry itself does not unbalance its count.
PropObject& HostObjects::AddBookEntry(std::int32_t RefNum, std::int32_t ident, IQP6Unknown* item,
                                      std::string label) {
  PropObject& entry = NewObject(std::move(label));
  entry.ident = ident;
  entry.intf = item;
  books[RefNum].push_back(&entry);
  return entry;
}

// Compares addresses without dereferencing the handle, so an unknown pointer yields null.
PropObject* HostObjects::Find(void* handle) const {
  auto it = std::find_if(objects_.begin(), objects_.end(),
                         [&](const auto& o) { return o->Handle() == handle; });
  return it != objects_.end() ? it->get() : nullptr;
}

std::vector<std::string> HostObjects::UnbalancedRefs() const {
  std::vector<std::string> out;
  CollectUnbalanced(items_, out);
  CollectUnbalanced(checks_, out);
  CollectUnbalanced(lines_, out);
  CollectUnbalanced(bindings_, out);
  return out;
}

}  // namespace hostsim
