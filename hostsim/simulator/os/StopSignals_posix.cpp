/*
 * Blocks SIGINT and SIGTERM so that they stay pending instead of ending the process, and lets Wait
 * take one of them synchronously.
 */
#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <ctime>

#include "StopSignals.h"

namespace hostsim {
namespace {

sigset_t StopSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

}  // namespace

StopSignals::StopSignals() {
  const sigset_t set = StopSet();
  // Threads started later inherit this mask, so the object must be constructed before them.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
}

StopSignals::~StopSignals() = default;

bool StopSignals::Wait(std::chrono::milliseconds timeout) const {
  const sigset_t set = StopSet();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
  timespec span{};
  span.tv_sec = static_cast<time_t>(seconds.count());
  // 1500 ms becomes 1 s and 500000000 ns.
  span.tv_nsec = static_cast<long>(std::chrono::nanoseconds(timeout - seconds).count());
  return ::sigtimedwait(&set, nullptr, &span) > 0;
}

}  // namespace hostsim
