// ConnectionPool: the worker threads that serve cpp-httplib's accepted connections, one
// connection per worker at a time. It starts with a few workers and adds one whenever a
// connection arrives while all are busy, up to a ceiling; past that, connections wait in turn.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "HttpLibrary.h"

namespace hostsim {

class ConnectionPool : public httplib::TaskQueue {
 public:
  ConnectionPool(std::size_t minWorkers, std::size_t maxWorkers);
  ~ConnectionPool() override;
  ConnectionPool(const ConnectionPool&) = delete;
  ConnectionPool& operator=(const ConnectionPool&) = delete;

  void enqueue(std::function<void()> connection) override;
  // Lets the waiting connections be served, then joins every worker.
  void shutdown() override;

 private:
  void StartWorker();
  void Work();

  const std::size_t maxWorkers_;
  std::mutex lock_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> waiting_;
  std::vector<std::thread> workers_;
  std::size_t idle_ = 0;
  bool stopping_ = false;
};

}  // namespace hostsim
