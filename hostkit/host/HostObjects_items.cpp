/*
 * Answers calls on reference-book items and check items from public fields that a test fills
 * beforehand. Names go out through CopyName, which stays within the caller's buffer. Child items,
 * check lines and pay bindings go out through HandOut, which adds a reference that the caller must
 * release.
 */
#include "HostObjects_items.h"

#include <algorithm>
#include <cstring>

namespace hostsim {
namespace {

// With the name "Cola", Size 5 stores four letters and a zero, while Size 4 stores the letters
// alone, so the caller cannot count on a terminator.
void CopyName(const std::string& name, char* Buffer, std::int32_t Size) {
  if (Buffer == nullptr || Size <= 0) return;
  const std::size_t capacity = static_cast<std::size_t>(Size);
  const std::size_t n = std::min(name.size(), capacity);
  std::memcpy(Buffer, name.data(), n);
  if (n < capacity) Buffer[n] = '\0';
}

// Hands out entry Index of items with a new reference, or null.
template <typename Item, typename Out>
void HandOut(const std::vector<Item*>& items, std::int32_t Index, Out** out) {
  if (out == nullptr) return;
  *out = nullptr;
  if (Index < 0 || static_cast<std::size_t>(Index) >= items.size()) return;
  Item* item = items[static_cast<std::size_t>(Index)];
  if (item == nullptr) return;
  item->AddRef();
  *out = item;
}

}  // namespace

RefItem::RefItem(std::string itemLabel, bool isClassifier)
    : label(std::move(itemLabel)), classifier(isClassifier) {}

// Obj is untyped, so the pointer is converted to the requested interface before it is stored. A
// refused IID leaves null there and adds no reference.
std::int32_t RefItem::QueryInterface(const tGUID& IID, void** Obj) {
  if (Obj == nullptr) return QP6_E_NOINTERFACE;
  *Obj = nullptr;
  if (IID == qp6::IID_IUnknown || IID == qp6::IID_IReferentItem) {
    *Obj = Referent();
  } else if (classifier && IID == qp6::IID_IClassifierItem) {
    *Obj = Classifier();
    refs.Add();
    // Returns here so that the configured status reaches the caller instead of QP6_S_OK.
    return classifierStatus;
  } else {
    return QP6_E_NOINTERFACE;
  }
  refs.Add();
  return QP6_S_OK;
}

void RefItem::GetItemName(char* Buffer, std::int32_t Size) { CopyName(name, Buffer, Size); }
void RefItem::GetItemAltName(char* Buffer, std::int32_t Size) { CopyName(altName, Buffer, Size); }

// A null Name is looked up as an empty one, since a std::string cannot be built from null. On
// qp6False, Value is left untouched.
qp6Bool RefItem::GetItemIntProp(const char* Name, std::int32_t* Value) {
  auto it = intProps.find(Name != nullptr ? Name : "");
  if (it == intProps.end() || Value == nullptr) return qp6False;
  *Value = it->second;
  return qp6True;
}

void RefItem::GetChildItem(std::int32_t Index, IReferentItem** Out) {
  HandOut(children, Index, Out);
}

// Null entries count too, so indexes 0 to count - 1 match the positions in children.
std::int32_t RefItem::GetChildCount() { return static_cast<std::int32_t>(children.size()); }

// Matches by address, among the direct entries of contents only; children are not searched.
qp6Bool RefItem::ContainsItem(IReferentItem* Item) {
  const bool found = std::any_of(contents.begin(), contents.end(), [&](const RefItem* c) {
    return static_cast<const IReferentItem*>(c) == Item;
  });
  return found ? qp6True : qp6False;
}

std::int32_t CurrLine::GetPayBindingCount() { return static_cast<std::int32_t>(bindings.size()); }

void CurrLine::GetPayBinding(std::int32_t Index, iPayBinding** Out) {
  HandOut(bindings, Index, Out);
}

std::int32_t PrintCheck::GetCurrLineCount() { return static_cast<std::int32_t>(lines.size()); }

void PrintCheck::GetCurrLine(std::int32_t Index, iCheckCurrLine** Out) {
  HandOut(lines, Index, Out);
}

}  // namespace hostsim
