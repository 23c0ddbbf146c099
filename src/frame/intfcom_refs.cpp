// Items of the host's reference books and classifiers.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "ReferInt.h"
#include "frame/QueryServed.h"
#include "frame/intfcom.h"
#include "frame/intfcom_errors.h"
#include "frame/intfcom_state.h"

namespace frame {
namespace {

// Finds entries of the host's reference books, reads their names and codes, and climbs from an
// entry to its parent classifier. The host gives plain object handles, which are turned into
// counted interfaces before anything is read from them. Lookups answer a null reference when
// nothing is found; only a parent of the wrong kind raises an error. The server and restaurant
// lookups are built from these steps.
constexpr std::size_t kItemNameBuffer = 256;
constexpr std::int32_t kServerBook = 94;
constexpr std::int32_t kRestaurantBook = 137;
constexpr char kServerIdentParam[] = "#SYS#ThisServerIdent";
constexpr char kStatusProp[] = "Status";
constexpr char kMainParentProp[] = "MainParentIdent";

// The IReferentItem of a host object, or null when it has none.
qp6::Ref<IReferentItem> ReferentOf(iQP6HostApplication& host, iQP6CommonInterface* self,
                                   void* object) {
  void* out = nullptr;
  if (host.QueryObjIntf(self, object, &qp6::IID_IReferentItem, &out) == qp6False) return {};
  // The host has already counted this reference for the caller, so it is adopted; sharing it would
  // add a second count that nobody releases.
  return qp6::Ref<IReferentItem>::Adopt(static_cast<IReferentItem*>(out));
}

// An active entry: its status is positive, or cannot be read at all.
bool IsActive(IReferentItem& item) {
  std::int32_t status = 0;
  return item.GetItemIntProp(kStatusProp, &status) == qp6False || status > 0;
}

// The name methods write into a zero-filled buffer; the text ends at the first zero byte, or
// fills the buffer when the host wrote none.
template <typename Fill>
std::string ReadItemName(Fill fill) {
  std::array<char, kItemNameBuffer> buffer{};
  fill(buffer.data(), static_cast<std::int32_t>(buffer.size()));
  // The search is bounded by the buffer, so a name without a zero byte cannot run past it. "Tea"
  // has its zero at index 3 and gives length 3; a completely filled buffer gives 256.
  const void* zero = std::memchr(buffer.data(), 0, buffer.size());
  const std::size_t length =
      zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - buffer.data())
                      : buffer.size();
  return std::string(buffer.data(), length);
}

}  // namespace

// An unknown id and an object without the IReferentItem interface both give a null reference, so
// callers need only one test.
qp6::Ref<IReferentItem> tInterfaceCommon::FindReferentItem(std::int32_t RefNum, std::int32_t Id) {
  qp6::Ref<iQP6HostApplication> host = HostApplication();
  if (!host) return {};
  void* object = host->FindRefObject(CommonInterface(), RefNum, Id);
  if (object == nullptr) return {};
  return ReferentOf(*host.get(), CommonInterface(), object);
}

// Scans the book in index order, with host calls for every entry passed, so the cost grows with
// the size of the book.
qp6::Ref<IReferentItem> tInterfaceCommon::FindReferentItemByCode(std::int32_t RefNum,
                                                                 std::int32_t Code) {
  qp6::Ref<iQP6HostApplication> host = HostApplication();
  if (!host) return {};
  const std::int32_t count = host->RefObjectCount(CommonInterface(), RefNum);
  for (std::int32_t i = 0; i < count; ++i) {
    void* object = host->RefObjectAt(CommonInterface(), RefNum, i);
    if (object == nullptr) continue;
    qp6::Ref<IReferentItem> item = ReferentOf(*host.get(), CommonInterface(), object);
    if (!item || item->GetItemCode() != Code) continue;
    // Codes may repeat within a book. With two entries of code 7, the first at status 0 and the
    // second at status 3, the scan passes the first and returns the second.
    if (IsActive(*item.get())) return item;
  }
  return {};
}

qp6::Ref<IClassifierItem> tInterfaceCommon::FindCategoryFor(IClassifierItem* Classification,
                                                            IReferentItem* MenuItem) {
  if (Classification == nullptr) return {};
  if (Classification->ContainsItem(MenuItem) != qp6False) {
    // The result needs a reference of its own, since the caller's pointer stays the caller's and
    // the returned one is released separately.
    return qp6::Ref<IClassifierItem>::Share(Classification);
  }
  // Only direct children are asked, in index order, and the first that contains the item wins. A
  // child that is missing or is no classifier is passed over, unlike in RefItemMainParent, where
  // the wrong kind throws.
  const std::int32_t count = Classification->GetChildCount();
  for (std::int32_t i = 0; i < count; ++i) {
    qp6::Ref<IReferentItem> child;
    Classification->GetChildItem(i, child.put());
    if (!child) continue;
    auto category = QueryServed<IClassifierItem>(*child.get(), qp6::IID_IClassifierItem);
    if (category && category->ContainsItem(MenuItem) != qp6False) return category;
  }
  return {};
}

std::string tInterfaceCommon::RefItemName(IReferentItem* Item) {
  if (Item == nullptr) return {};
  return ReadItemName([&](char* buffer, std::int32_t size) { Item->GetItemName(buffer, size); });
}

std::string tInterfaceCommon::RefItemAltName(IReferentItem* Item) {
  if (Item == nullptr) return {};
  return ReadItemName([&](char* buffer, std::int32_t size) { Item->GetItemAltName(buffer, size); });
}

std::int32_t tInterfaceCommon::RefItemCode(IReferentItem* Item) {
  return Item != nullptr ? Item->GetItemCode() : 0;
}

// A null item, an unreadable parent property and a parent not found in the book all give null. An
// entry that is found but is no classifier throws instead, so callers must be ready for both
// outcomes.
qp6::Ref<IClassifierItem> tInterfaceCommon::RefItemMainParent(IReferentItem* Item,
                                                              std::int32_t ParentColID) {
  if (Item == nullptr) return {};
  std::int32_t parentIdent = 0;
  if (Item->GetItemIntProp(kMainParentProp, &parentIdent) == qp6False) return {};
  qp6::Ref<IReferentItem> parent = FindReferentItem(ParentColID, parentIdent);
  if (!parent) return {};
  auto classifier = QueryServed<IClassifierItem>(*parent.get(), qp6::IID_IClassifierItem);
  if (!classifier) throw TInterfaceCastError();
  return classifier;
}

// When the parameter cannot be read, the lookup still runs, with id 0.
qp6::Ref<IReferentItem> tInterfaceCommon::ThisServerItem() {
  return FindReferentItem(kServerBook, GetIntSysParameter(0, kServerIdentParam, 0));
}

// The server reference is held until the parent has been found. A missing server needs no test
// here, because RefItemMainParent answers null for a null item; its TInterfaceCastError passes
// through to the caller.
qp6::Ref<IClassifierItem> tInterfaceCommon::ThisRestaurantItem() {
  qp6::Ref<IReferentItem> server = ThisServerItem();
  return RefItemMainParent(server.get(), kRestaurantBook);
}

}  // namespace frame
