// SimProcess: one qp6-hostsim process for a test, with its stdout and stderr collected.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

struct SimExit {
  int code;  // the exit status, or 128 + signal when a signal ended it, -1 when it hung
  std::string out;
  std::string err;
};

class SimProcess {
 public:
  explicit SimProcess(const std::vector<std::string>& args);
  ~SimProcess();  // kills a process that is still running
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  // The port from the "Listening on" line; 0 when the process ended or took too long.
  int WaitListening(std::chrono::seconds timeout = std::chrono::seconds(30));
  // Sends the signal and waits for the exit.
  SimExit Stop(int signal);
  // Waits for a process that ends on its own.
  SimExit Wait(std::chrono::seconds timeout = std::chrono::seconds(30));

  std::string Out();
  std::string Err();

 private:
  void Collect(int outFd, int errFd);

  pid_t pid_ = -1;
  std::mutex lock_;
  std::condition_variable changed_;
  std::string out_;
  std::string err_;
  bool closed_ = false;
  std::thread reader_;
};

}  // namespace e2e
