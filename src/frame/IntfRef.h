// TIntfRef: owns one counted reference to an interface and releases it when it goes.
#pragma once

#include <utility>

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

}  // namespace frame
