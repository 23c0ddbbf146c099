// Items of the host's reference books and classifiers [host owns]. Only the slots that the
// host services call are named; the others keep the later slots in place.
#pragma once

#include "qp6Intf.h"

namespace qp6 {

// {C86C3ADC-C752-4595-8532-D9877C9C78DF}
inline constexpr tGUID IID_IReferentItem = {0xC86C3ADC, 0xC752, 0x4595,
                                            {0x85, 0x32, 0xD9, 0x87, 0x7C, 0x9C, 0x78, 0xDF}};
// {CF4EC32A-0A0D-47CF-9543-B8B0AC751278}
inline constexpr tGUID IID_IClassifierItem = {0xCF4EC32A, 0x0A0D, 0x47CF,
                                              {0x95, 0x43, 0xB8, 0xB0, 0xAC, 0x75, 0x12, 0x78}};

}  // namespace qp6

struct IReferentItem : IQP6Unknown {
  virtual void QP6_CALL IReferentItemSlot3() = 0;  // [placeholder]
  virtual void QP6_CALL IReferentItemSlot4() = 0;  // [placeholder]
  virtual void QP6_CALL IReferentItemSlot5() = 0;  // [placeholder]
  virtual void QP6_CALL IReferentItemSlot6() = 0;  // [placeholder]
  // Writes the zero-terminated name into Buffer of Size bytes; the result is not used.
  virtual void QP6_CALL GetItemName(char* Buffer, std::int32_t Size) = 0;     // slot 7
  virtual void QP6_CALL GetItemAltName(char* Buffer, std::int32_t Size) = 0;  // slot 8
  virtual std::int32_t QP6_CALL GetItemCode() = 0;                            // slot 9
  virtual void QP6_CALL IReferentItemSlot10() = 0;  // [placeholder]
  virtual void QP6_CALL IReferentItemSlot11() = 0;  // [placeholder]
  virtual void QP6_CALL IReferentItemSlot12() = 0;  // [placeholder]
  virtual void QP6_CALL IReferentItemSlot13() = 0;  // [placeholder]
  // [returns true when the value was delivered]
  virtual qp6Bool QP6_CALL GetItemIntProp(const char* Name, std::int32_t* Value) = 0;  // slot 14
  virtual void QP6_CALL IReferentItemSlot15() = 0;  // [placeholder]
  virtual void QP6_CALL IReferentItemSlot16() = 0;  // [placeholder]
  virtual void QP6_CALL IReferentItemSlot17() = 0;  // [placeholder]
};

struct IClassifierItem : IReferentItem {
  // Out: a counted reference or null [module releases].
  virtual void QP6_CALL GetChildItem(std::int32_t Index, IReferentItem** Out) = 0;  // slot 18
  virtual std::int32_t QP6_CALL GetChildCount() = 0;                                 // slot 19
  virtual void QP6_CALL IClassifierItemSlot20() = 0;  // [placeholder]
  virtual void QP6_CALL IClassifierItemSlot21() = 0;  // [placeholder]
  virtual qp6Bool QP6_CALL ContainsItem(IReferentItem* Item) = 0;                    // slot 22
  virtual void QP6_CALL IClassifierItemSlot23() = 0;  // [placeholder]
};
