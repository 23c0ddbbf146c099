// TIntfRef: owns one counted reference to an interface and releases it when it goes.
#pragma once

#include <cstdint>
#include <utility>

#include "frame/qp6Intf.h"

namespace frame {

template <typename T>
class TIntfRef {
 public:
  TIntfRef() = default;
  // Takes a new reference of its own.
  explicit TIntfRef(T* p) : p_(p) {
    if (p_ != nullptr) p_->AddRef();
  }
  // Takes over a reference that the caller already holds (an out argument of the host).
  static TIntfRef Adopt(T* p) {
    TIntfRef r;
    r.p_ = p;
    return r;
  }
  TIntfRef(const TIntfRef& o) : TIntfRef(o.p_) {}
  TIntfRef(TIntfRef&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  TIntfRef& operator=(TIntfRef o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~TIntfRef() { Reset(); }

  void Reset() noexcept {
    if (T* p = std::exchange(p_, nullptr)) p->Release();
  }
  // Hands the reference over to the caller.
  T* Detach() noexcept { return std::exchange(p_, nullptr); }
  // The address of the cell for an out argument; what it held is released first.
  T** Put() noexcept {
    Reset();
    return &p_;
  }

  T* Get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

// The interface iid of object, or null. Only a status of exactly 0 counts as served; a
// reference handed out with a positive status is given back at once, and a failed call hands
// out nothing to release.
template <typename T, typename Object>
TIntfRef<T> QueryServed(Object& object, const tGUID& iid) {
  void* out = nullptr;
  const std::int32_t status = object.QueryInterface(iid, &out);
  auto served = TIntfRef<T>::Adopt(static_cast<T*>(out));
  if (status == QP6_S_OK) return served;
  if (status < 0) served.Detach();
  return {};
}

}  // namespace frame
