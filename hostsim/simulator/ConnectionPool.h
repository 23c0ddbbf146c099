// ConnectionPool: the worker threads that serve cpp-httplib's accepted connections, one
// connection per worker at a time. It starts with a few workers and adds one whenever a
// connection arrives while all are busy, up to a ceiling; once it has that many, connections
// wait in turn, and as many served connections as wait for no idle worker are asked to give
// their workers up (TakeTurn).
// Workers beyond the first few end once they have been idle for a while.
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace hostsim {

class ConnectionPool : public httplib::TaskQueue {
 public:
  ConnectionPool(std::size_t minWorkers, std::size_t maxWorkers,
                 std::chrono::milliseconds workerIdleTime);
  ~ConnectionPool() override;
  ConnectionPool(const ConnectionPool&) = delete;
  ConnectionPool& operator=(const ConnectionPool&) = delete;

  void enqueue(std::function<void()> connection) override;
  // Lets the waiting connections be served, then joins every worker.
  void shutdown() override;

  // [a worker] True when the pool has as many workers as it may, a connection waits that no
  // idle worker is about to take, and no other served connection has yet been told to make
  // way for it: the caller is to end its connection after the current answer (or at once, when
  // it is between requests).
  bool TakeTurn();

  std::size_t Workers() const;

  using Clock = std::chrono::steady_clock;
  // [a worker] When the connection it serves was handed to the pool (now, on another thread).
  static Clock::time_point ArrivalOfServed();

 private:
  void StartWorker();
  void Work();
  // Called with the lock held by a worker that ends: its thread is joined later. Returns the
  // workers that retired before it, to be joined once the lock is released.
  std::vector<std::thread> Retire();
  // Joins the workers that have ended; called without the lock.
  void JoinRetired();

  const std::size_t minWorkers_;
  const std::size_t maxWorkers_;
  const std::chrono::milliseconds workerIdleTime_;
  mutable std::mutex lock_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> waiting_;
  std::vector<std::thread> workers_;
  std::vector<std::thread> retired_;
  std::size_t idle_ = 0;
  std::size_t turnsGiven_ = 0;  // served connections told to make way, not yet taken up
  bool stopping_ = false;
};

}  // namespace hostsim
