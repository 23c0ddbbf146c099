// StopSignals: the user's requests to stop, taken by one thread that waits for them. On Linux
// these are Ctrl-C (SIGINT) and SIGTERM, blocked in every thread (construct this before any
// other thread starts, so each inherits the mask) and SIGPIPE is ignored, since a client that
// hangs up must not end the host. On Windows they are Ctrl-C, Ctrl-Break and closing the
// console window (os/StopSignals_win32.cpp).
#pragma once

#include <chrono>

namespace hostsim {

class StopSignals {
 public:
  StopSignals();
  // Marks the stop as finished (a closing Windows console waits for that).
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  // True when a stop request arrived within the timeout.
  bool Wait(std::chrono::milliseconds timeout) const;
};

}  // namespace hostsim
