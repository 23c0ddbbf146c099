// tInterfaceCommon: the base class of every interface object the module hands to the host,
// its class-level operations (tInterfaceClassInfo) and the services it offers to the classes
// derived from it.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "Ref.h"
#include "qp6Intf.h"

struct IReferentItem;
struct IClassifierItem;

namespace frame {

class tInterfaceCommon;

// Class-level operations. The frame reaches them through InterfaceClass(), so that the
// registered class's overrides answer; an object reaches its own through Class().
class tInterfaceClassInfo {
 public:
  virtual ~tInterfaceClassInfo() = default;

  // Writes DLLtype (3) and DLLVersion (CurrentDLLVersion); no other field.
  virtual void FillDLLInfo(tDLLInfo& DLLInfo) const;
  virtual std::int32_t CurrentInterfaceVersion() const { return 22; }
  virtual std::int32_t CurrentDLLVersion() const { return 1; }
  virtual bool InterfaceFlag() const { return false; }
  virtual std::u16string MinMidServVersion() const { return {}; }
  // Constructs an object of this class with reference count 0, entered into the registry.
  virtual tInterfaceCommon* Create(std::int32_t aNumber) const;
};

// The base class's own class object.
const tInterfaceClassInfo& BaseInterfaceClass();
// The class the frame instantiates: the base class until a unit registers its own.
const tInterfaceClassInfo& InterfaceClass();
void SetInterfaceClass(const tInterfaceClassInfo& cls);

// The object's own iQP6CommonInterface pointer. A distinct type, so that it and the
// iQP6CommonInterface inside iQP6ServerInterface are two pointers of one object.
struct iQP6CommonFace : iQP6CommonInterface {};

class tInterfaceCommon : public iQP6CommonFace, public iQP6ServerInterface {
 public:
  explicit tInterfaceCommon(std::int32_t aNumber);
  virtual ~tInterfaceCommon();
  tInterfaceCommon(const tInterfaceCommon&) = delete;
  tInterfaceCommon& operator=(const tInterfaceCommon&) = delete;

  const std::int32_t Number;
  std::u16string LastErrorParams[5];

  virtual const tInterfaceClassInfo& Class() const { return BaseInterfaceClass(); }
  // 0 for success; the frame drops the object again on any other result.
  virtual std::int32_t Initialize() { return 0; }
  virtual std::u16string About() const { return {}; }
  virtual std::u16string LinkInfo() const { return {}; }

  iQP6CommonInterface* CommonInterface() noexcept { return static_cast<iQP6CommonFace*>(this); }
  iQP6ServerInterface* ServerInterface() noexcept { return this; }

  // --- IUnknown: one atomic count shared by every interface pointer of the object. ---
  std::int32_t QP6_CALL QueryInterface(const tGUID& IID, void** Obj) noexcept override;
  std::int32_t QP6_CALL AddRef() noexcept override;
  std::int32_t QP6_CALL Release() noexcept override;
  // Takes a reference only while the object is not being destroyed.
  bool TryAddRef() noexcept;

  // --- iQP6CommonInterface, slots 3 to 13 ---
  void QP6_CALL GetErrorMessageFormat(std::int32_t err, char16_t* Buffer,
                                      std::int32_t MaxLen) noexcept override;
  void QP6_CALL GetLastErrorParams(const char16_t** ErrorParams) noexcept final;
  std::uint32_t QP6_CALL TimerPeriod() noexcept override { return 0; }
  void QP6_CALL TimerProc() noexcept override {}
  std::int32_t QP6_CALL GetCardEventInfo(std::int32_t, void*,
                                         tInterfaceEventInfo*) noexcept override {
    return 2;
  }
  std::int32_t QP6_CALL GetCardAddInfo(std::int32_t, std::int32_t, void*,
                                       void**) noexcept override {
    return 2;
  }
  std::int32_t QP6_CALL SetCardAddInfo(std::int32_t, std::int32_t, void*,
                                       void*) noexcept override {
    return 0;
  }
  std::int32_t QP6_CALL OnDoOperation(const tInterfaceOpInfo*, qp6Bool*) noexcept override {
    return 0;
  }
  void QP6_CALL OnError(const tInterfaceOnErrorInfo*) noexcept final {}
  void QP6_CALL GetInterfaceInfo(std::int32_t param, void** Info) noexcept final;
  std::int32_t QP6_CALL SetInterfaceInfo(std::int32_t, void*) noexcept final { return 2; }

  // --- iQP6ServerInterface, slots 14 to 19 (served only by classes that list it) ---
  std::int32_t QP6_CALL CloseCashShift(const tInterfaceCashShiftInfo*) noexcept final {
    return 2;
  }
  std::int32_t QP6_CALL CloseCommonShift(const tInterfaceCommonShiftInfo*) noexcept final {
    return 2;
  }
  std::int32_t QP6_CALL PayTransaction(tInterfacePayTransaction*) noexcept final { return 2; }
  std::int32_t QP6_CALL CheckTransaction(const tInterfaceCheckInfo*) noexcept override {
    return 2;
  }
  void QP6_CALL OnSaveObject(void*) noexcept final {}
  std::int32_t QP6_CALL OnPrintDocument(tInterfacePrintInfo*) noexcept override { return 2; }

  // The answer of GetInterfaceInfo for param, empty for an unknown one.
  std::u16string InterfaceInfoText(std::int32_t param) const;

  // --- System parameters and the object's own parameters (host application slots 3 to 6) ---
  static std::int32_t GetIntSysParameter(std::int32_t CashID, const std::string& ParamName,
                                         std::int32_t DefValue);
  static std::string GetStrSysParameter(std::int32_t CashID, const std::string& ParamName,
                                        const std::string& DefValue);
  std::int32_t GetIntParameter(std::int32_t index, std::int32_t DefValue);
  std::string GetStrParameter(std::int32_t index, const std::string& DefValue);

  // --- Host string handles (host application slots 21 and 22) ---
  static void SetHostString(void*& str, std::u16string_view s);
  static void SetHostStringFromAnsiString(void*& str, std::string_view s);
  static std::u16string GetHostString(void* str);

  // ===== Host services: properties, reference items, checks (intfcom_props/refs/checks) =====
  // Each turns the host's protocol into a plain result with the caller's default. Every
  // reference a service takes is released before it returns; an interface result is the
  // caller's. Failures the host raises inside a call pass through unchanged.

  // A name may be a path of names joined by full stops. Walks it from Obj, one ReadObjProp per
  // part before the last, and returns the object reached (null when a part is missing);
  // PropName keeps the last part alone.
  void* FindObjectForProp(void* Obj, std::string& PropName);
  // The reads below resolve a path first; a null object gives the default with no host call.
  void* GetObjProperty(void* Obj, const std::string& PropName, void* defvalue);
  std::int32_t GetIntProperty(void* Obj, const std::string& PropName, std::int32_t defvalue);
  // The property of a reference item; no path resolution.
  std::int32_t GetIntProperty(IReferentItem* R, const std::string& PropName,
                              std::int32_t defvalue);
  std::int64_t GetInt64Property(void* Obj, const std::string& PropName, std::int64_t defvalue);
  // A text property of Obj itself (no path); a null Obj gives the default.
  std::string GetStringAttribute(void* Obj, const std::string& PropName,
                                 const std::string& defvalue);
  std::string GetStringProperty(void* Obj, const std::string& PropName,
                                const std::string& defvalue);
  // The host's answer; Intf is left as the host set it (a counted reference when true).
  bool GetObjInterface(void* Obj, const tGUID& IID, void** Intf);

  qp6::Ref<IReferentItem> FindReferentItem(std::int32_t RefNum, std::int32_t Id);
  // The first entry of the book with that code whose "Status" is positive or unreadable.
  qp6::Ref<IReferentItem> FindReferentItemByCode(std::int32_t RefNum, std::int32_t Code);
  // Classification itself, or the first direct child that contains MenuItem.
  qp6::Ref<IClassifierItem> FindCategoryFor(IClassifierItem* Classification,
                                            IReferentItem* MenuItem);
  static std::string RefItemName(IReferentItem* Item);
  static std::string RefItemAltName(IReferentItem* Item);
  static std::int32_t RefItemCode(IReferentItem* Item);
  // The item's "MainParentIdent" looked up in book ParentColID. Throws TInterfaceCastError
  // ("Interface not supported") when that item is no classifier.
  qp6::Ref<IClassifierItem> RefItemMainParent(IReferentItem* Item, std::int32_t ParentColID);
  qp6::Ref<IReferentItem> ThisServerItem();
  qp6::Ref<IClassifierItem> ThisRestaurantItem();

  // Calls Callback for every line of every entry of Sessions, or only for lines whose
  // "RefColNum" equals CheckItemRefColNum when that is not 0.
  void EnumCheckItems(void* Sessions, std::int32_t CheckItemRefColNum,
                      tEnumCheckItemCallbackEx Callback, void* Param);
  // Calls Callback for every payment binding of every current line of PrintCheck, in order.
  void EnumPayBindings(iPrintCheckItem* PrintCheck, tEnumPayBindingCallback Callback,
                       void* Param);
  // ===== End of host services ================================================================

 protected:
  // The interface pointer for IID among those the class serves, or null. A derived class
  // answers its own interfaces and then asks its base.
  virtual void* FindInterface(const tGUID& IID) noexcept;

 private:
  std::atomic<std::int32_t> FRefCount{0};
};

}  // namespace frame
