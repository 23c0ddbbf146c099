// StopSignals: Ctrl-C (SIGINT) and SIGTERM as a request to stop, taken by one thread that
// waits for them. Construct it before any other thread starts, so that every thread inherits
// the blocked signals and none of them is interrupted. SIGPIPE is ignored: a client that hangs
// up must not end the host.
#pragma once

#include <chrono>

namespace hostsim {

class StopSignals {
 public:
  StopSignals();
  // True when a stop signal arrived within the timeout.
  bool Wait(std::chrono::milliseconds timeout) const;
};

}  // namespace hostsim
