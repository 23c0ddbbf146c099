/*
 * Holds callers of Pass while closed_ is set; one mutex guards the flag and the count.
 */
#include "StallGate.h"

namespace errors32 {

void StallGate::Close() {
  std::lock_guard<std::mutex> guard(lock_);
  closed_ = true;
}

void StallGate::Open() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    closed_ = false;
  }
  opened_.notify_all();
}

void StallGate::Pass() {
  std::unique_lock<std::mutex> guard(lock_);
  if (!closed_) return;
  ++held_;
  // The wait releases lock_, so Open and Held can run meanwhile.
  opened_.wait(guard, [this] { return !closed_; });
  --held_;
}

int StallGate::Held() {
  std::lock_guard<std::mutex> guard(lock_);
  return held_;
}

}  // namespace errors32
