// Ref<T>: one counted reference to an object with AddRef and Release (the host's interfaces and
// COM's alike), released when the holder goes. Whether a pointer comes with a reference of its
// own is said where it is taken: Adopt takes over one the caller already holds (an out argument,
// a new object), Share adds one of its own.
#pragma once

#include <utility>

namespace qp6 {

template <typename T>
class Ref {
 public:
  Ref() = default;
  static Ref Adopt(T* p) noexcept {
    Ref r;
    r.p_ = p;
    return r;
  }
  static Ref Share(T* p) {
    if (p != nullptr) p->AddRef();
    return Adopt(p);
  }

  Ref(const Ref& o) : p_(o.p_) {
    if (p_ != nullptr) p_->AddRef();
  }
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  Ref& operator=(Ref o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~Ref() { reset(); }

  void reset() noexcept {
    if (T* p = std::exchange(p_, nullptr)) p->Release();
  }
  // Hands the reference over to the caller, who releases it.
  [[nodiscard]] T* detach() noexcept { return std::exchange(p_, nullptr); }
  // The cell for an out argument that receives a counted reference; what it held is released
  // first. put_void for the calls that take the cell untyped (QueryInterface, CoCreateInstance).
  T** put() noexcept {
    reset();
    return &p_;
  }
  void** put_void() noexcept { return reinterpret_cast<void**>(put()); }

  T* get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

}  // namespace qp6
