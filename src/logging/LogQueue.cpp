/*
 * Queues log entries first in, first out under an estimated byte limit, counting refused ones
 * until TakeDropped collects and resets the count.
 */
#include "logging/LogQueue.h"

#include <utility>

namespace logging {
namespace {

// The allocator's own header beside each text buffer, roughly.
constexpr std::size_t kAllocationOverhead = 16;

}  // namespace

std::size_t LogQueue::Cost(const LogEntry& entry) noexcept {
  return (entry.text.size() * sizeof(char16_t)) + sizeof(LogEntry) + kAllocationOverhead;
}

bool LogQueue::Push(LogEntry&& entry) {
  // Measured before the move, which may empty the text.
  const std::size_t cost = Cost(entry);
  // An empty queue accepts even an entry costlier than maxBytes_; levels of 0 or below always
  // enter.
  if (entry.level > 0 && !entry.cutCheckOnly && !entries_.empty() && bytes_ + cost > maxBytes_) {
    ++dropped_;
    return false;
  }
  entries_.push_back(std::move(entry));
  bytes_ += cost;
  return true;
}

LogEntry LogQueue::Pop() {
  // Needs a non-empty queue.
  LogEntry entry = std::move(entries_.front());
  entries_.pop_front();
  bytes_ -= Cost(entry);
  return entry;
}

std::size_t LogQueue::Clear() {
  std::size_t count = 0;
  for (const LogEntry& entry : entries_) count += entry.cutCheckOnly ? 0 : 1;
  entries_.clear();
  bytes_ = 0;
  return count;
}

std::size_t LogQueue::TakeDropped() noexcept { return std::exchange(dropped_, 0); }

}  // namespace logging
