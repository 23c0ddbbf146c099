// SimulatorRun: a qp6-hostsim process serving a scratch copy of the sample orders, with the
// module logging at level 0, on a free port.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <thread>

namespace bench {

class SimulatorRun {
 public:
  // Throws std::runtime_error when it does not start listening.
  SimulatorRun(const std::string& simulator, const std::filesystem::path& sampleOrders);
  ~SimulatorRun();  // stops the process (SIGTERM, then SIGKILL) and removes the scratch folder
  SimulatorRun(const SimulatorRun&) = delete;
  SimulatorRun& operator=(const SimulatorRun&) = delete;

  int Port() const { return port_; }
  // The process's resident memory (VmRSS) in KiB; 0 when it cannot be read.
  long ResidentKiB() const;

 private:
  std::filesystem::path scratch_;
  pid_t pid_ = -1;
  int port_ = 0;
  std::thread drain_;  // reads the console lines, one per request, so the pipe never fills
};

}  // namespace bench
