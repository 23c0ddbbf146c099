// When the error service is next to be asked to cut its file: at the first line handled and
// then at most once every 30 minutes, whatever the lines' levels. Atomic, so that a caller
// whose line is never written learns with one read that no cut is due.
#pragma once

#include <atomic>
#include <chrono>
#include <limits>

namespace logging {

class LogCutTimer {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  static constexpr auto kInterval = std::chrono::minutes(30);

  bool Due(TimePoint now) const noexcept {
    return now.time_since_epoch().count() > dueAfter_.load(std::memory_order_acquire);
  }
  // A cut was asked for at `cutAt`: the next is due more than 30 minutes later.
  void Done(TimePoint cutAt) noexcept {
    dueAfter_.store((cutAt + kInterval).time_since_epoch().count(), std::memory_order_release);
  }

 private:
  using Ticks = TimePoint::rep;
  std::atomic<Ticks> dueAfter_{std::numeric_limits<Ticks>::min()};
};

}  // namespace logging
