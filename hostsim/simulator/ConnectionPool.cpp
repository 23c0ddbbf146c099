#include "ConnectionPool.h"

#include <algorithm>

namespace hostsim {

ConnectionPool::ConnectionPool(std::size_t minWorkers, std::size_t maxWorkers)
    : maxWorkers_(std::max<std::size_t>(1, maxWorkers)) {
  std::lock_guard guard(lock_);
  for (std::size_t i = 0; i < std::min(minWorkers, maxWorkers_); ++i) StartWorker();
}

ConnectionPool::~ConnectionPool() { shutdown(); }

void ConnectionPool::enqueue(std::function<void()> connection) {
  std::lock_guard guard(lock_);
  waiting_.push_back(std::move(connection));
  if (idle_ < waiting_.size() && workers_.size() < maxWorkers_) StartWorker();
  ready_.notify_one();
}

void ConnectionPool::shutdown() {
  std::vector<std::thread> workers;
  {
    std::lock_guard guard(lock_);
    stopping_ = true;
    workers.swap(workers_);
  }
  ready_.notify_all();
  for (auto& worker : workers) worker.join();
}

// Called with the lock held.
void ConnectionPool::StartWorker() {
  ++idle_;
  workers_.emplace_back([this] { Work(); });
}

void ConnectionPool::Work() {
  std::unique_lock guard(lock_);
  while (true) {
    ready_.wait(guard, [this] { return stopping_ || !waiting_.empty(); });
    if (waiting_.empty()) return;  // stopping, and nothing left to serve
    auto connection = std::move(waiting_.front());
    waiting_.pop_front();
    --idle_;
    guard.unlock();
    connection();
    guard.lock();
    ++idle_;
  }
}

}  // namespace hostsim
