// Interface objects of the scriptable host that the module calls directly: reference-book
// items, classifiers and the items of a check. Each counts its references (starting at 1, the
// creator's) and is kept by its creator, so that a test can read the count afterwards.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "RefCounted.h"
#include "ReferInt.h"
#include "qp6Intf.h"

namespace hostsim {

// A reference-book entry. A classifier also answers IClassifierItem and has children; a plain
// item answers IUnknown and IReferentItem alone.
class RefItem final : public IClassifierItem {
 public:
  RefItem(std::string label, bool classifier);

  const std::string label;
  const bool classifier;
  // Copied into the caller's buffer, cut to its size; a zero follows when there is room.
  std::string name;
  std::string altName;
  std::int32_t code = 0;
  // What GetItemIntProp delivers; a name not listed is not delivered.
  std::map<std::string, std::int32_t> intProps;
  // Handed out by GetChildItem with a new reference; a null entry hands out null.
  std::vector<RefItem*> children;
  // The items for which ContainsItem answers true.
  std::vector<const RefItem*> contents;
  // What a classifier answers when asked for IClassifierItem. It hands itself out with a new
  // reference whatever the status, as a host may with a positive (warning) status.
  std::int32_t classifierStatus = QP6_S_OK;
  RefCount refs;

  IReferentItem* Referent() { return this; }
  IClassifierItem* Classifier() { return this; }

  std::int32_t QP6_CALL QueryInterface(const tGUID& IID, void** Obj) override;
  std::int32_t QP6_CALL AddRef() override { return refs.Add(); }
  std::int32_t QP6_CALL Release() override { return refs.Drop(); }

  void QP6_CALL IReferentItemSlot3() override {}
  void QP6_CALL IReferentItemSlot4() override {}
  void QP6_CALL IReferentItemSlot5() override {}
  void QP6_CALL IReferentItemSlot6() override {}
  void QP6_CALL GetItemName(char* Buffer, std::int32_t Size) override;
  void QP6_CALL GetItemAltName(char* Buffer, std::int32_t Size) override;
  std::int32_t QP6_CALL GetItemCode() override { return code; }
  void QP6_CALL IReferentItemSlot10() override {}
  void QP6_CALL IReferentItemSlot11() override {}
  void QP6_CALL IReferentItemSlot12() override {}
  void QP6_CALL IReferentItemSlot13() override {}
  qp6Bool QP6_CALL GetItemIntProp(const char* Name, std::int32_t* Value) override;
  void QP6_CALL IReferentItemSlot15() override {}
  void QP6_CALL IReferentItemSlot16() override {}
  void QP6_CALL IReferentItemSlot17() override {}

  void QP6_CALL GetChildItem(std::int32_t Index, IReferentItem** Out) override;
  std::int32_t QP6_CALL GetChildCount() override;
  void QP6_CALL IClassifierItemSlot20() override {}
  void QP6_CALL IClassifierItemSlot21() override {}
  qp6Bool QP6_CALL ContainsItem(IReferentItem* Item) override;
  void QP6_CALL IClassifierItemSlot23() override {}
};

// The slots of iCheckItem that every check item shares; the module calls none of them.
template <typename I>
class CheckItemBase : public HostObject<I> {
 public:
  CheckItemBase(const tGUID& iid, std::string itemLabel)
      : HostObject<I>(iid), label(std::move(itemLabel)) {}
  const std::string label;

  void QP6_CALL iCheckItemSlot3() override {}
  void QP6_CALL iCheckItemSlot4() override {}
  void QP6_CALL iCheckItemSlot5() override {}
  void QP6_CALL iCheckItemSlot6() override {}
  void QP6_CALL iCheckItemSlot7() override {}
  void QP6_CALL iCheckItemSlot8() override {}
  void QP6_CALL iCheckItemSlot9() override {}
  void QP6_CALL iCheckItemSlot10() override {}
  void QP6_CALL iCheckItemSlot11() override {}
  void QP6_CALL iCheckItemSlot12() override {}
};

class PayBinding final : public CheckItemBase<iPayBinding> {
 public:
  explicit PayBinding(std::string itemLabel)
      : CheckItemBase(qp6::IID_iPayBinding, std::move(itemLabel)) {}

  void QP6_CALL iPayBindingSlot13() override {}
  void QP6_CALL iPayBindingSlot14() override {}
  void QP6_CALL iPayBindingSlot15() override {}
  void QP6_CALL iPayBindingSlot16() override {}
  void QP6_CALL iPayBindingSlot17() override {}
  void QP6_CALL iPayBindingSlot18() override {}
  void QP6_CALL iPayBindingSlot19() override {}
  void QP6_CALL iPayBindingSlot20() override {}
  void QP6_CALL iPayBindingSlot21() override {}
  void QP6_CALL iPayBindingSlot22() override {}
  void QP6_CALL iPayBindingSlot23() override {}
  void QP6_CALL iPayBindingSlot24() override {}
};

class CurrLine final : public CheckItemBase<iCheckCurrLine> {
 public:
  explicit CurrLine(std::string itemLabel)
      : CheckItemBase(qp6::IID_iCheckCurrLine, std::move(itemLabel)) {}

  // Handed out by GetPayBinding with a new reference; a null entry hands out null.
  std::vector<PayBinding*> bindings;

  void QP6_CALL iCheckCurrLineSlot13() override {}
  void QP6_CALL iCheckCurrLineSlot14() override {}
  void QP6_CALL iCheckCurrLineSlot15() override {}
  std::int32_t QP6_CALL GetPayBindingCount() override;
  void QP6_CALL GetPayBinding(std::int32_t Index, iPayBinding** Out) override;
  void QP6_CALL iCheckCurrLineSlot18() override {}
  void QP6_CALL iCheckCurrLineSlot19() override {}
  void QP6_CALL iCheckCurrLineSlot20() override {}
};

class PrintCheck final : public CheckItemBase<iPrintCheckItem> {
 public:
  explicit PrintCheck(std::string itemLabel)
      : CheckItemBase(qp6::IID_iPrintCheckItem, std::move(itemLabel)) {}

  // Handed out by GetCurrLine with a new reference; a null entry hands out null.
  std::vector<CurrLine*> lines;

  void QP6_CALL iPrintCheckItemSlot13() override {}
  void QP6_CALL iPrintCheckItemSlot14() override {}
  void QP6_CALL iPrintCheckItemSlot15() override {}
  std::int32_t QP6_CALL GetCurrLineCount() override;
  void QP6_CALL GetCurrLine(std::int32_t Index, iCheckCurrLine** Out) override;
  void QP6_CALL iPrintCheckItemSlot18() override {}
};

}  // namespace hostsim
