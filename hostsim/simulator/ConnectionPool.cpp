#include "ConnectionPool.h"

#include <algorithm>
#include <optional>

#include "HostOs.h"

namespace hostsim {
namespace {

// Set by a worker before it serves a connection.
thread_local std::optional<ConnectionPool::Clock::time_point> servedArrival;

}  // namespace

// The ceiling is at least 1 and the minimum never exceeds it: (4, 2) gives 2 and 2, (3, 0) gives 1
// and 1.
ConnectionPool::ConnectionPool(std::size_t minWorkers, std::size_t maxWorkers,
                               std::chrono::milliseconds workerIdleTime)
    : minWorkers_(std::min(minWorkers, std::max<std::size_t>(1, maxWorkers))),
      maxWorkers_(std::max<std::size_t>(1, maxWorkers)),
      workerIdleTime_(workerIdleTime) {
  std::lock_guard guard(lock_);
  for (std::size_t i = 0; i < minWorkers_; ++i) StartWorker();
}

ConnectionPool::~ConnectionPool() { shutdown(); }

void ConnectionPool::enqueue(std::function<void()> connection) {
  auto timed = [connection = std::move(connection), arrived = Clock::now()] {
    servedArrival = arrived;
    connection();
    servedArrival.reset();
  };
  {
    std::lock_guard guard(lock_);
    waiting_.push_back(std::move(timed));
    if (idle_ < waiting_.size() && workers_.size() < maxWorkers_) StartWorker();
    ready_.notify_one();
  }
  JoinRetired();
}

void ConnectionPool::shutdown() {
  std::vector<std::thread> workers;
  {
    std::lock_guard guard(lock_);
    stopping_ = true;
    // Taken out under the lock but joined without it, since the workers need the lock to finish. A
    // second call finds nothing to join.
    workers.swap(workers_);
  }
  ready_.notify_all();
  for (auto& worker : workers) worker.join();
  JoinRetired();
}

ConnectionPool::Clock::time_point ConnectionPool::ArrivalOfServed() {
  return servedArrival.value_or(Clock::now());
}

bool ConnectionPool::TakeTurn() {
  std::lock_guard guard(lock_);
  // Below the cap, enqueue has started a worker for every connection that waits; at the cap,
  // an idle worker takes one as soon as it wakes. Only the rest wait for a served connection.
  if (workers_.size() < maxWorkers_) return false;
  if (waiting_.size() <= idle_ + turnsGiven_) return false;
  ++turnsGiven_;
  return true;
}

std::size_t ConnectionPool::Workers() const {
  std::lock_guard guard(lock_);
  return workers_.size();
}

// Called with the lock held.
void ConnectionPool::StartWorker() {
  ++idle_;
  workers_.emplace_back([this] { Work(); });
}

void ConnectionPool::Work() {
  std::unique_lock guard(lock_);
  while (true) {
    const bool woken =
        ready_.wait_for(guard, workerIdleTime_, [this] { return stopping_ || !waiting_.empty(); });
    if (!woken && workers_.size() > minWorkers_) {
      // The workers that retired before this one have ended by now; this one is joined by
      // the next to retire, the next connection, or the shutdown.
      std::vector<std::thread> earlier = Retire();
      guard.unlock();
      for (auto& worker : earlier) worker.join();
      os::ReleaseFreeMemory();
      return;
    }
    if (!woken) continue;
    if (waiting_.empty()) return;  // stopping, and nothing left to serve
    auto connection = std::move(waiting_.front());
    waiting_.pop_front();
    // A worker has come free for a waiting connection, so one earlier request to make way is
    // settled.
    if (turnsGiven_ > 0) --turnsGiven_;
    --idle_;
    guard.unlock();
    connection();
    guard.lock();
    ++idle_;
  }
}

std::vector<std::thread> ConnectionPool::Retire() {
  --idle_;
  std::vector<std::thread> earlier;
  earlier.swap(retired_);
  const auto self = std::find_if(workers_.begin(), workers_.end(), [](const std::thread& t) {
    return t.get_id() == std::this_thread::get_id();
  });
  // A thread cannot join itself, and destroying a joinable std::thread terminates the program, so
  // the handle is kept for another thread to join.
  retired_.push_back(std::move(*self));
  workers_.erase(self);
  return earlier;
}

void ConnectionPool::JoinRetired() {
  std::vector<std::thread> retired;
  {
    std::lock_guard guard(lock_);
    retired.swap(retired_);
  }
  for (auto& worker : retired) worker.join();
}

}  // namespace hostsim
