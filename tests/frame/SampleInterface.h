// A concrete interface class as a module would write one: it overrides class-level answers,
// the informational texts and one handler, and serves iQP6ServerInterface besides the base
// class's interfaces.
#pragma once

#include <string>

#include "frame/intfcom.h"

namespace frametest {

class TSampleInterfaceClass : public frame::tInterfaceClassInfo {
 public:
  std::int32_t CurrentDLLVersion() const override { return 13; }
  bool InterfaceFlag() const override { return true; }
  frame::tInterfaceCommon* Create(std::int32_t aNumber) const override;
};

class TSampleInterface : public frame::tInterfaceCommon {
 public:
  static constexpr std::uint32_t kTimerPeriod = 1500;

  using tInterfaceCommon::tInterfaceCommon;

  const frame::tInterfaceClassInfo& Class() const override {
    static const TSampleInterfaceClass cls;
    return cls;
  }
  std::u16string About() const override { return u"Sample module"; }
  std::u16string LinkInfo() const override { return u"sample link"; }
  std::uint32_t QP6_CALL TimerPeriod() noexcept override { return kTimerPeriod; }

 protected:
  void* FindInterface(const tGUID& IID) noexcept override {
    if (IID == qp6::IID_iQP6ServerInterface) return ServerInterface();
    return tInterfaceCommon::FindInterface(IID);
  }
};

inline frame::tInterfaceCommon* TSampleInterfaceClass::Create(std::int32_t aNumber) const {
  return new TSampleInterface(aNumber);
}

}  // namespace frametest
