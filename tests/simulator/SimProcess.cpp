/*
 * Runs a child process and captures its standard output and standard error through two pipes. A
 * reader thread drains both into strings under a lock and signals each change, which lets
 * WaitListening react as soon as the port is announced. Wait reaps the child and joins the reader
 * before it returns the full output, and the destructor kills a child that is still running.
 */
#include "SimProcess.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <stdexcept>

extern char** environ;

namespace e2e {
namespace {

constexpr char kListening[] = "Listening on http://127.0.0.1:";

// A death by signal follows the shell's convention: SIGKILL, signal 9, gives 137.
int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

SimProcess::SimProcess(const std::vector<std::string>& args) {
  std::array<int, 2> out{};
  std::array<int, 2> err{};
  if (::pipe(out.data()) != 0 || ::pipe(err.data()) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, err[0]);
  std::vector<char*> argv;
  // The pointers refer to the strings in args, which outlive the spawn call.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const int rc = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  // The parent then closes its copies of the write ends; while it held them, the reader would
  // never see the end of the output.
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);
  if (rc != 0) {
    ::close(out[0]);
    ::close(err[0]);
    pid_ = -1;
    throw std::runtime_error("cannot start " + args.front());
  }
  // From here on the reader owns both read ends and closes them.
  reader_ = std::thread([this, o = out[0], e = err[0]] { Collect(o, e); });
}

SimProcess::~SimProcess() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  // Destroying a thread that is still joinable would terminate the test process.
  if (reader_.joinable()) reader_.join();
}

void SimProcess::Collect(int outFd, int errFd) {
  std::array<pollfd, 2> fds{{{outFd, POLLIN, 0}, {errFd, POLLIN, 0}}};
  int open = 2;
  while (open > 0) {
    if (::poll(fds.data(), fds.size(), -1) < 0) break;
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0) {
        ::close(fds[i].fd);
        // poll skips negative descriptors, so the other pipe can be drained on its own.
        fds[i].fd = -1;
        --open;
        continue;
      }
      std::lock_guard guard(lock_);
      (i == 0 ? out_ : err_).append(buffer, static_cast<std::size_t>(n));
      changed_.notify_all();
    }
  }
  std::lock_guard guard(lock_);
  // Wakes a waiter when the child ends without announcing a port; WaitListening then returns 0.
  closed_ = true;
  changed_.notify_all();
}

int SimProcess::WaitListening(std::chrono::seconds timeout) {
  std::unique_lock guard(lock_);
  int port = 0;
  changed_.wait_for(guard, timeout, [&] {
    const auto at = out_.find(kListening);
    // Waits for the line's end, since a read may stop in the middle of the number and 43127 would
    // pass for 431.
    if (at != std::string::npos && out_.find('\n', at) != std::string::npos) {
      port = std::stoi(out_.substr(at + sizeof kListening - 1));
      return true;
    }
    return closed_;
  });
  return port;
}

SimExit SimProcess::Stop(int signal) {
  if (pid_ > 0) ::kill(pid_, signal);
  return Wait();
}

SimExit SimProcess::Wait(std::chrono::seconds timeout) {
  int code = -1;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      code = ExitCodeOf(status);
      // Once reaped, the id may be given to another process, so it must not be signalled again.
      pid_ = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (pid_ > 0) return SimExit{-1, Out(), Err()};  // hung: the destructor kills it
  // The join comes before the copies are taken, so output still in the pipes is included.
  if (reader_.joinable()) reader_.join();
  return SimExit{code, Out(), Err()};
}

std::string SimProcess::Out() {
  std::lock_guard guard(lock_);
  return out_;
}

std::string SimProcess::Err() {
  std::lock_guard guard(lock_);
  return err_;
}

}  // namespace e2e
