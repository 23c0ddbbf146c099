// Reference counting for the host's stand-in objects: the count starts at 1 (the creator's
// reference) and is visible to tests, which check that every case gives back what it took.
#pragma once

#include <atomic>
#include <cstdint>

#include "qp6Intf.h"

namespace hostsim {

class RefCount {
 public:
  std::int32_t Add() { return ++count_; }
  std::int32_t Drop() { return --count_; }
  std::int32_t Value() const { return count_.load(); }

 private:
  std::atomic<std::int32_t> count_{1};
};

// IUnknown for an object that serves exactly one interface I (and IUnknown). The creator keeps
// the object; a count that drops to 0 does not delete it, so tests can read the count after.
template <typename I>
class HostObject : public I {
 public:
  explicit HostObject(const tGUID& iid) : iid_(iid) {}

  std::int32_t QP6_CALL QueryInterface(const tGUID& IID, void** Obj) override {
    if (Obj == nullptr) return QP6_E_NOINTERFACE;
    if (IID == qp6::IID_IUnknown || IID == iid_) {
      *Obj = static_cast<I*>(this);
      refs.Add();
      return QP6_S_OK;
    }
    *Obj = nullptr;
    return QP6_E_NOINTERFACE;
  }
  std::int32_t QP6_CALL AddRef() override { return refs.Add(); }
  std::int32_t QP6_CALL Release() override { return refs.Drop(); }

  RefCount refs;

 private:
  tGUID iid_;
};

}  // namespace hostsim
