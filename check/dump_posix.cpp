// The POSIX side of Dump.h: gdb attached to the process, every thread's backtrace.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "Dump.h"

namespace check::sys {
namespace {

// gdb reads the symbols of every library first; on a loaded machine that takes a while, but
// a dump must never hold the check up for long.
constexpr int kDumpSeconds = 60;
constexpr int kNotInstalled = 127;

// Runs gdb on the process, its output appended to `file`; gdb's exit code, or -1 when it ran
// out of time.
int RunGdb(int processId, const std::string& file) {
  const std::string pid = std::to_string(processId);
  const pid_t gdb = fork();
  if (gdb == 0) {
    const int out = open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    const int none = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (out >= 0) {
      dup2(out, STDOUT_FILENO);
      dup2(out, STDERR_FILENO);
    }
    if (none >= 0) dup2(none, STDIN_FILENO);
    execlp("gdb", "gdb", "-batch", "-nx", "-p", pid.c_str(), "-ex", "thread apply all bt",
           static_cast<char*>(nullptr));
    _exit(kNotInstalled);
  }
  if (gdb < 0) return kNotInstalled;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kDumpSeconds);
  int status = 0;
  while (waitpid(gdb, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      kill(gdb, SIGKILL);
      waitpid(gdb, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool WriteDump(int processId, const std::string& when, const std::string& file,
               std::string* problem) {
  {
    std::ofstream header(file, std::ios::binary);
    header << "The threads of the group's process " << processId << " " << when
           << " (gdb -batch -ex \"thread apply all bt\"):\n\n";
    if (!header) {
      *problem = "the dump could not be written to " + file;
      return false;
    }
  }
  const int code = RunGdb(processId, file);
  std::ofstream footer(file, std::ios::binary | std::ios::app);
  if (code == kNotInstalled) {
    footer << "No backtraces: gdb is not installed on this machine.\n";
  } else if (code < 0) {
    footer << "\ngdb did not finish within " << kDumpSeconds << " s and was stopped.\n";
  }
  return true;
}

}  // namespace check::sys
