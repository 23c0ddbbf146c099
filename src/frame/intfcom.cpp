// tInterfaceCommon: identity, reference counting and the default answers of every host call.
#include "frame/intfcom.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "frame/SelfName.h"
#include "frame/intfcom_state.h"

namespace frame {
namespace {

constexpr std::int32_t kDLLType = 3;
constexpr std::int32_t kErrorWithMessage = 5;
constexpr char16_t kExceptionFormat[] = u"Exception \"%s\"";
constexpr char16_t kEmptyText[] = u"";

// Null until SetInterfaceClass runs. The pointer is not owned, so a registered class must outlive
// every later InterfaceClass call.
std::atomic<const tInterfaceClassInfo*> gInterfaceClass{nullptr};

}  // namespace

// --- Class level -----------------------------------------------------------------------------

void tInterfaceClassInfo::FillDLLInfo(tDLLInfo& DLLInfo) const {
  DLLInfo.DLLtype = kDLLType;
  // Only the low 16 bits fit here: version 65537 would be reported as 1, while
  // InterfaceInfoText(-1) prints the whole number.
  DLLInfo.DLLVersion = static_cast<std::uint16_t>(CurrentDLLVersion());
}

tInterfaceCommon* tInterfaceClassInfo::Create(std::int32_t aNumber) const {
  return new tInterfaceCommon(aNumber);
}

const tInterfaceClassInfo& BaseInterfaceClass() {
  // Built on the first call, so it is ready even for callers that run during static
  // initialization.
  static const tInterfaceClassInfo base;
  return base;
}

const tInterfaceClassInfo& InterfaceClass() {
  // The acquire pairs with the release in SetInterfaceClass: a thread that sees the pointer also
  // sees the finished object behind it.
  const tInterfaceClassInfo* cls = gInterfaceClass.load(std::memory_order_acquire);
  return cls != nullptr ? *cls : BaseInterfaceClass();
}

void SetInterfaceClass(const tInterfaceClassInfo& cls) {
  gInterfaceClass.store(&cls, std::memory_order_release);
}

// --- Life cycle ------------------------------------------------------------------------------

tInterfaceCommon::tInterfaceCommon(std::int32_t aNumber) : Number(aNumber) { RegisterObject(this); }

tInterfaceCommon::~tInterfaceCommon() { UnregisterObject(this); }

// --- IUnknown --------------------------------------------------------------------------------

std::int32_t tInterfaceCommon::QueryInterface(const tGUID& IID, void** Obj) noexcept {
  if (Obj == nullptr) return QP6_E_NOINTERFACE;
  void* found = FindInterface(IID);
  *Obj = found;
  if (found == nullptr) return QP6_E_NOINTERFACE;
  AddRef();
  return QP6_S_OK;
}

// Returns a borrowed pointer without counting it; QueryInterface adds the reference, and only once
// something was found.
void* tInterfaceCommon::FindInterface(const tGUID& IID) noexcept {
  if (IID == qp6::IID_IUnknown || IID == qp6::IID_iQP6CommonInterface) return CommonInterface();
  return nullptr;
}

std::int32_t tInterfaceCommon::AddRef() noexcept {
  return FRefCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::int32_t tInterfaceCommon::Release() noexcept {
  // The count is kept in a local because the object may be gone after the delete. Deleting also
  // means that a counted object must come from new, as in Create.
  const std::int32_t count = FRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (count == 0) delete this;
  return count;
}

// Takes a reference only while another still exists. If the count falls from 1 to 0 after the
// load, the exchange fails, reloads 0 and the loop ends with false, so an object already being
// destroyed is not revived.
bool tInterfaceCommon::TryAddRef() noexcept {
  std::int32_t count = FRefCount.load(std::memory_order_relaxed);
  while (count > 0) {
    if (FRefCount.compare_exchange_weak(count, count + 1, std::memory_order_relaxed)) return true;
  }
  return false;
}

// --- Default answers -------------------------------------------------------------------------

void tInterfaceCommon::GetErrorMessageFormat(std::int32_t err, char16_t* Buffer,
                                             std::int32_t MaxLen) noexcept {
  if (Buffer == nullptr) return;
  if (err != kErrorWithMessage || MaxLen <= 0) {
    Buffer[0] = u'\0';
    return;
  }
  const std::u16string_view text = kExceptionFormat;
  // MaxLen leaves out the terminator, so Buffer needs MaxLen + 1 units: with 5, "Excep" is copied
  // and the zero goes to Buffer[5].
  const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(MaxLen));
  std::copy_n(text.data(), n, Buffer);
  Buffer[n] = u'\0';
}

void tInterfaceCommon::GetLastErrorParams(const char16_t** ErrorParams) noexcept {
  if (ErrorParams == nullptr) return;
  // The caller provides room for five pointers. They are borrowed from LastErrorParams and hold
  // only until those strings change or the object goes.
  for (int i = 0; i < 5; ++i) {
    ErrorParams[i] = LastErrorParams[i].empty() ? kEmptyText : LastErrorParams[i].c_str();
  }
}

std::u16string tInterfaceCommon::InterfaceInfoText(std::int32_t param) const {
  auto number = [](std::int32_t v) {
    const std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
  };
  switch (param) {
    case -1: return number(Class().CurrentDLLVersion());
    case -2: return About();
    case -3: return number(Class().CurrentInterfaceVersion());
    case -4: return SelfShortName();
    case -5: return Class().InterfaceFlag() ? u"1" : u"0";
    case -6: return LinkInfo();
    case -7: return number(Number);
    default: return {};
  }
}

void tInterfaceCommon::GetInterfaceInfo(std::int32_t param, void** Info) noexcept {
  if (Info == nullptr) return;
  // An exception leaving a noexcept method would end the process, and building the text can throw.
  try {
    SetHostString(*Info, InterfaceInfoText(param));
  } catch (...) {
    // Nothing crosses into the host; Info keeps what it held.
  }
}

}  // namespace frame
