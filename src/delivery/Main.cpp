// The delivery interface class: registration, what it tells the host, its settings and its
// life cycle. The request handling is in Main_http.cpp, Main_order.cpp and Main_void.cpp.
#include "delivery/Main.h"

#include <algorithm>
#include <cstring>

#include "platform/text.h"
#include "platform/timestamp.h"

namespace delivery {
namespace {

constexpr char kDescription[] = "Zolo interface for delivery (http server)";

// The frame instantiates this class from the moment the module is loaded.
[[maybe_unused]] const bool gRegistered = [] {
  frame::SetInterfaceClass(DeliveryClass());
  return true;
}();

void SetShortString(tShortString& target, std::string_view text) {
  const std::size_t length = std::min<std::size_t>(text.size(), sizeof target.Chars);
  target.Length = static_cast<std::uint8_t>(length);
  std::memcpy(target.Chars, text.data(), length);
}

}  // namespace

const TZOLODeliveryClass& DeliveryClass() {
  static const TZOLODeliveryClass cls;
  return cls;
}

void TZOLODeliveryClass::FillDLLInfo(tDLLInfo& DLLInfo) const {
  tInterfaceClassInfo::FillDLLInfo(DLLInfo);
  SetShortString(DLLInfo.Description, kDescription);
}

frame::tInterfaceCommon* TZOLODeliveryClass::Create(std::int32_t aNumber) const {
  return new TZOLODeliveryInterface(aNumber);
}

std::int32_t TZOLODeliveryInterface::Initialize() {
  const bool testMode = GetIntSysParameter(0, "#SYS#TestMode", 0) != 0;
  std::u16string logName = platform::AnsiToUtf16(GetStrParameter(0, ""));
  const std::int32_t logLevel = GetIntParameter(1, 0);
  LogThread = std::make_unique<logging::TLogThread>(logLevel, std::move(logName), testMode);
  LogThread->Log(0, platform::LogTimeStamp() + u". Interface initialized ver %d, log level %d",
                 {Class().CurrentDLLVersion(), LogThread->LogLevel()});

  DeletionMode = static_cast<TDeletionMode>(GetIntParameter(2, 0) & 0xFF);
  ReasonCode = GetIntParameter(3, 0);
  StationID = GetIntParameter(4, -1);
  if (StationID == 0) StationID = -1;
  return 0;
}

TZOLODeliveryInterface::~TZOLODeliveryInterface() {
  try {
    LogStamped(0, u" Destroy");
  } catch (...) {
    // A log line that cannot be written must not stop the destruction.
  }
  InDestroy.store(true, std::memory_order_release);
  LogThread.reset();  // writes what is queued, the " Destroy" line included
}

void* TZOLODeliveryInterface::FindInterface(const tGUID& IID) noexcept {
  if (IID == qp6::IID_iQP6HttpServerInterface2) return static_cast<iQP6HttpServerInterface2*>(this);
  if (IID == qp6::IID_iQP6HttpServerInterface) return static_cast<iQP6HttpServerInterface*>(this);
  if (IID == qp6::IID_iQP6ServerInterface) return static_cast<iQP6ServerInterface*>(this);
  return tInterfaceCommon::FindInterface(IID);
}

// A line the level never writes still goes to the log thread, whose cut timer counts lines of
// every level; only its text, time stamp included, is not worth making.
void TZOLODeliveryInterface::LogStamped(std::int32_t level, const std::u16string& msg) {
  if (LogThread) LogThread->Log(level, Writes(level) ? platform::LogTimeStamp() + msg : u"");
}

bool TZOLODeliveryInterface::Writes(std::int32_t level) const {
  return LogThread && level <= LogThread->LogLevel();
}

void TZOLODeliveryInterface::LogPlain(std::int32_t level, const std::u16string& msg) {
  if (LogThread) LogThread->Log(level, msg);
}

}  // namespace delivery
