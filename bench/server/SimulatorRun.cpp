/*
 * Starts the simulator as a child process on scratch files and learns its port by reading its
 * console through a pipe. The constructor makes the scratch folder, spawns the child, reads up to
 * the listening line and then hands the pipe to the drain thread. The destructor depends on order:
 * the child has to end first, since that ends the pipe's output and lets the thread finish, and
 * the folder is removed last.
 */
#include "SimulatorRun.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace bench {
namespace {

namespace fs = std::filesystem;

constexpr char kListening[] = "Listening on http://127.0.0.1:";

fs::path MakeScratch(const fs::path& sampleOrders) {
  std::string pattern = (fs::temp_directory_path() / "bench-server-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place, so the path is taken from the string
  // only afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  const fs::path scratch = pattern;
  fs::copy(sampleOrders, scratch / "orders");
  fs::create_directory(scratch / "logs");
  std::ofstream(scratch / "host.ini") << "[interface]\nLogName = zolodlv.log\nLogLevel = 0\n";
  return scratch;
}

// Reads the console until the line with the port; -1 at the end of the output.
int ReadPort(int fd, std::string& seen) {
  char buffer[4096];
  while (true) {
    const auto at = seen.find(kListening);
    // The newline must have arrived too: a read may stop inside the number, and "...:80" followed
    // by "80\n" would otherwise give port 80 instead of 8080.
    if (at != std::string::npos && seen.find('\n', at) != std::string::npos)
      return std::atoi(seen.c_str() + at + sizeof kListening - 1);
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return -1;
    seen.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

SimulatorRun::SimulatorRun(const std::string& simulator, const fs::path& sampleOrders)
    : scratch_(MakeScratch(sampleOrders)) {
  int out[2];
  if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> args = {simulator,
                                   "--orders",
                                   (scratch_ / "orders").string(),
                                   "--logs",
                                   (scratch_ / "logs").string(),
                                   "--config",
                                   (scratch_ / "host.ini").string(),
                                   "--port",
                                   "0"};
  // These pointers lead into the strings of args, which must stay unchanged until the spawn; the
  // null pointer ends the list.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int rc = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (rc != 0) {
    ::close(out[0]);
    throw std::runtime_error("cannot start " + simulator);
  }
  std::string seen;
  port_ = ReadPort(out[0], seen);
  // The descriptor is captured by value, as the array is gone once the constructor returns.
  drain_ = std::thread([fd = out[0]] {
    char buffer[4096];
    while (::read(fd, buffer, sizeof buffer) > 0) {
    }
    ::close(fd);
  });
  if (port_ <= 0) throw std::runtime_error("the simulator did not listen:\n" + seen);
}

SimulatorRun::~SimulatorRun() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    // Up to 100 polls, 100 ms apart, give the process about 10 s to stop. Once waitpid has reaped
    // it, the next call returns -1 and not 0, so the SIGKILL below is skipped.
    for (int i = 0; i < 100 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (::waitpid(pid_, &status, WNOHANG) == 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
    }
  }
  if (drain_.joinable()) drain_.join();
  std::error_code ec;
  fs::remove_all(scratch_, ec);
}

long SimulatorRun::ResidentKiB() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

}  // namespace bench
