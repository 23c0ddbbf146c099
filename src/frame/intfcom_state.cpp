#include "frame/intfcom_state.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "frame/intfcom.h"

namespace frame {
namespace {

constexpr std::size_t kRegistryGrowth = 4;

struct FrameState {
  std::mutex lock;
  std::vector<tInterfaceCommon*> registry;  // plain, non-owning references
  iQP6HostApplication* host = nullptr;      // one counted reference

  // Module unload: what DONEDLL has not released yet goes now.
  ~FrameState() {
    if (host != nullptr) std::exchange(host, nullptr)->Release();
  }
};

FrameState& State() {
  // Built on first use, so an object registered during static initialization already finds it
  // ready.
  static FrameState state;
  return state;
}

}  // namespace

void RegisterObject(tInterfaceCommon* object) {
  FrameState& s = State();
  std::lock_guard guard(s.lock);
  auto empty = std::find(s.registry.begin(), s.registry.end(), nullptr);
  if (empty == s.registry.end()) {
    // An index is kept because resize invalidates iterators. With 4 full slots, first is 4, the
    // list grows to 8 and the object takes slot 4.
    std::size_t first = s.registry.size();
    s.registry.resize(first + kRegistryGrowth, nullptr);
    empty = s.registry.begin() + static_cast<std::ptrdiff_t>(first);
  }
  *empty = object;
}

void UnregisterObject(tInterfaceCommon* object) {
  FrameState& s = State();
  std::lock_guard guard(s.lock);
  std::replace(s.registry.begin(), s.registry.end(), object, static_cast<tInterfaceCommon*>(nullptr));
}

tInterfaceCommon* FindRegisteredObject(std::int32_t number) {
  FrameState& s = State();
  std::lock_guard guard(s.lock);
  for (tInterfaceCommon* object : s.registry) {
    // An object whose count has reached 0 is being destroyed: it no longer counts.
    if (object != nullptr && object->Number == number && object->TryAddRef()) return object;
  }
  return nullptr;
}

std::vector<tInterfaceCommon*> RegistrySlots() {
  FrameState& s = State();
  std::lock_guard guard(s.lock);
  // The copied pointers carry no references, so they stay usable only while something else keeps
  // the objects alive.
  return s.registry;
}

std::size_t RegisteredObjectCount() {
  FrameState& s = State();
  std::lock_guard guard(s.lock);
  return static_cast<std::size_t>(
      std::count_if(s.registry.begin(), s.registry.end(), [](auto* o) { return o != nullptr; }));
}

void ReleaseRegistry() {
  FrameState& s = State();
  // Declared before the guard, so the old array is freed after the mutex is unlocked.
  std::vector<tInterfaceCommon*> released;
  std::lock_guard guard(s.lock);
  released.swap(s.registry);
}

qp6::Ref<iQP6HostApplication> HostApplication() {
  FrameState& s = State();
  std::lock_guard guard(s.lock);
  return qp6::Ref<iQP6HostApplication>::Share(s.host);
}

void SetHostApplication(iQP6HostApplication* host) {
  FrameState& s = State();
  // The new reference is taken before the old one is released, so storing the same host again
  // cannot drop its count to 0.
  if (host != nullptr) host->AddRef();
  iQP6HostApplication* previous;
  {
    std::lock_guard guard(s.lock);
    previous = std::exchange(s.host, host);
  }
  // Released outside the lock: the host may call back into the module.
  if (previous != nullptr) previous->Release();
}

}  // namespace frame
