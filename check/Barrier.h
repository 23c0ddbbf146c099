// A meeting point for a fixed number of threads, reusable, with a step that the last thread to
// arrive runs while the others wait: what std::barrier does, on a mutex and a condition
// variable. Not std::barrier itself: in the MinGW build's standard library (no futex there) a
// waiter checks the barrier's phase outside the lock that its wake-up is sent under, so a
// wake-up that falls between the check and the wait is lost, and the thread sleeps for good
// (the load case hung so under wine on a busy machine).
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <utility>

namespace check {

class Barrier {
 public:
  Barrier(int threads, std::function<void()> completion)
      : threads_(threads), completion_(std::move(completion)) {}
  Barrier(const Barrier&) = delete;
  Barrier& operator=(const Barrier&) = delete;

  void ArriveAndWait() {
    std::unique_lock<std::mutex> lock(mutex_);
    const unsigned phase = phase_;
    if (++arrived_ == threads_) {
      completion_();
      arrived_ = 0;
      ++phase_;
      allArrived_.notify_all();
      return;
    }
    allArrived_.wait(lock, [&] { return phase_ != phase; });
  }

 private:
  const int threads_;
  const std::function<void()> completion_;
  std::mutex mutex_;
  std::condition_variable allArrived_;
  int arrived_ = 0;
  unsigned phase_ = 0;
};

}  // namespace check
