// A module that only records what the host calls, in order, for HostSession's tests: its
// objects serve the two HTTP interfaces as empty shells whose releases are recorded too. The
// test links it as well as loading it by its path, so both reach the one copy and its record.
// ScriptedRefuse names a step it refuses: "INITDLL" (error 114) or "gate" (code 3).
#include <cstdint>
#include <string>

#include "ScriptedModule.h"
#include "qp6Intf.h"

namespace {

std::string& Journal() {
  static std::string journal;
  return journal;
}

std::string& Refused() {
  static std::string step;
  return step;
}

void Record(const std::string& call) { Journal() += call + ";"; }

// One interface of the object; the object's own interface answers QueryInterface with the
// others, each a reference of its own.
class Part final : public IQP6Unknown {
 public:
  explicit Part(const char* name) : name_(name) {}
  std::int32_t QP6_CALL QueryInterface(const tGUID& IID, void** Obj) override {
    const char* name = IID == qp6::IID_iQP6HttpServerInterface    ? "http"
                       : IID == qp6::IID_iQP6HttpServerInterface2 ? "http2"
                                                                  : nullptr;
    Record(std::string("query ") + (name != nullptr ? name : "other"));
    *Obj = name != nullptr ? new Part(name) : nullptr;
    return name != nullptr ? QP6_S_OK : QP6_E_NOINTERFACE;
  }
  std::int32_t QP6_CALL AddRef() override { return ++count_; }
  std::int32_t QP6_CALL Release() override {
    const std::int32_t left = --count_;
    Record(std::string("release ") + name_);
    if (left == 0) delete this;
    return left;
  }

 private:
  const char* name_;
  std::int32_t count_ = 1;
};

}  // namespace

#if defined(_WIN32)
#define SCRIPTED_EXPORT __declspec(dllexport)
#else
#define SCRIPTED_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

const char* ScriptedJournal() { return Journal().c_str(); }

void ScriptedReset(const char* refused) {
  Journal().clear();
  Refused() = refused;
}

SCRIPTED_EXPORT qp6Bool QP6_CALL INITDLL(std::uint32_t, std::uint32_t, std::int32_t DLLType,
                                         std::uint32_t, tDLLInfo* DLLInfo,
                                         std::int32_t* ErrorCode) noexcept {
  Record("INITDLL " + std::to_string(DLLType));
  if (Refused() == "INITDLL") {
    *ErrorCode = 114;
    return qp6False;
  }
  DLLInfo->DLLtype = DLLType;
  return qp6True;
}

SCRIPTED_EXPORT void QP6_CALL DONEDLL() noexcept { Record("DONEDLL"); }

SCRIPTED_EXPORT std::int32_t QP6_CALL GetQP6ServerInterface(std::int32_t* Version,
                                                            iQP6HostApplication*,
                                                            std::int32_t Number,
                                                            IQP6Unknown** Intf) noexcept {
  Record("server " + std::to_string(*Version) + " " + std::to_string(Number));
  if (Refused() == "gate") {
    *Version = 22;
    return 3;
  }
  *Intf = new Part("server");
  return 0;
}

SCRIPTED_EXPORT std::int32_t QP6_CALL GetQP6ClientInterface(std::int32_t*, iQP6HostApplication*,
                                                            std::int32_t, IQP6Unknown**) noexcept {
  return 2;
}

SCRIPTED_EXPORT void QP6_CALL QP6InterfaceServerEvents(std::uint32_t,
                                                       tInterfaceEventOptions*) noexcept {}

SCRIPTED_EXPORT void QP6_CALL QP6InterfaceClientEvents(std::uint32_t,
                                                       tInterfaceEventOptions*) noexcept {}

}  // extern "C"
