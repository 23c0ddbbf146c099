// The one place where the module's six entry points are bound to their exported names.
// Nothing crosses into the host as an exception.
#include "delivery/MainEvents.h"
#include "frame/intfcom_entry.h"
#include "qp6Intf.h"

#if defined(_WIN32)
#define QP6_EXPORT  // exported by name through zolodlv.def
#else
// Keeps the entry points visible in the shared object's symbol table even when the build hides
// symbols by default.
#define QP6_EXPORT __attribute__((visibility("default")))
#endif

namespace {
// What the two interface getters return to the host in place of an exception.
constexpr std::int32_t kFailure = 2;
}

extern "C" {

// The unnamed parameters belong to the host's signature and are not used. The function is
// noexcept, so an exception that got past the catch would end the process; here it becomes
// qp6False, and ErrorCode keeps whatever it held at that point.
QP6_EXPORT qp6Bool QP6_CALL INITDLL(std::uint32_t, std::uint32_t, std::int32_t DLLType,
                                    std::uint32_t, tDLLInfo* DLLInfo,
                                    std::int32_t* ErrorCode) noexcept {
  try {
    return frame::InitDll(DLLType, DLLInfo, ErrorCode);
  } catch (...) {
    return qp6False;
  }
}

QP6_EXPORT void QP6_CALL DONEDLL() noexcept {
  try {
    // With no return value to carry a failure, an exception ends here and the host sees a normal
    // return.
    frame::DoneDll();
  } catch (...) {
  }
}

QP6_EXPORT std::int32_t QP6_CALL GetQP6ServerInterface(std::int32_t* Version,
                                                       iQP6HostApplication* Host,
                                                       std::int32_t Number,
                                                       IQP6Unknown** Intf) noexcept {
  try {
    // The result passes to the host unchanged; after an exception, Version and Intf stay as the
    // call left them.
    return frame::GetServerInterface(Version, Host, Number, Intf);
  } catch (...) {
    return kFailure;
  }
}

QP6_EXPORT std::int32_t QP6_CALL GetQP6ClientInterface(std::int32_t* Version,
                                                       iQP6HostApplication* Host,
                                                       std::int32_t Number,
                                                       IQP6Unknown** Intf) noexcept {
  try {
    return frame::GetClientInterface(Version, Host, Number, Intf);
  } catch (...) {
    return kFailure;
  }
}

QP6_EXPORT void QP6_CALL QP6InterfaceServerEvents(std::uint32_t,
                                                  tInterfaceEventOptions* Options) noexcept {
  // The caller owns the structure and has it overwritten as a whole. With a null pointer the call
  // does nothing and the options are not even built.
  if (Options != nullptr) *Options = delivery::ServerEventOptions();
}

QP6_EXPORT void QP6_CALL QP6InterfaceClientEvents(std::uint32_t,
                                                  tInterfaceEventOptions* Options) noexcept {
  if (Options != nullptr) *Options = delivery::ClientEventOptions();
}

}  // extern "C"
