// Windows has no SIGTERM: Ctrl-C, Ctrl-Break and closing the console window reach a console
// program through its control handler, on a thread of the system's. The handler only sets an
// event that StopSignals::Wait takes. For a closing console, the system ends the process as
// soon as the handler returns, so the handler waits until the stop has finished first.
#include <windows.h>

#include "StopSignals.h"

namespace hostsim {
namespace {

// Auto-reset: each Ctrl-C is taken once, so a second one is seen as the user's way out.
HANDLE stopRequested = nullptr;
// Set once the simulator has stopped (StopSignals is the last thing it destroys).
HANDLE stopFinished = nullptr;
// The system gives a closing console's handler about five seconds.
constexpr DWORD kCloseWait = 4500;

BOOL WINAPI OnConsoleControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      ::SetEvent(stopRequested);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      ::SetEvent(stopRequested);
      ::WaitForSingleObject(stopFinished, kCloseWait);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

StopSignals::StopSignals() {
  stopRequested = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  stopFinished = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

StopSignals::~StopSignals() { ::SetEvent(stopFinished); }

bool StopSignals::Wait(std::chrono::milliseconds timeout) const {
  return ::WaitForSingleObject(stopRequested, static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
}

}  // namespace hostsim
