// The log thread's queue of lines: first in, first out, bounded in memory. Past the bound a
// trace line (level 1 and up) is left out and counted; a lifecycle or failure line (level 0)
// is always kept. Not synchronised: its owner guards it.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace logging {

struct LogEntry {
  std::u16string text;
  int level = 0;
  // No line, only the place in the order where a line the level never writes stood: the
  // worker checks the cut timer there, as it would for the line.
  bool cutCheckOnly = false;
};

class LogQueue {
 public:
  explicit LogQueue(std::size_t maxBytes) : maxBytes_(maxBytes) {}

  // Appends the entry unless the queue is full and the entry is a line above level 0; a line
  // left out is counted. An empty queue takes any entry, however long, so that size alone never
  // loses a line.
  bool Push(LogEntry&& entry);
  // The first entry, taken out. The queue must not be empty.
  LogEntry Pop();
  // Discards every entry and answers how many lines there were.
  std::size_t Clear();

  // The entries left out since the last call.
  std::size_t TakeDropped() noexcept;
  std::size_t Dropped() const noexcept { return dropped_; }

  bool Empty() const noexcept { return entries_.empty(); }
  std::size_t Size() const noexcept { return entries_.size(); }
  // What the entries hold in memory, as counted against the bound.
  std::size_t Bytes() const noexcept { return bytes_; }

  // An entry's share of the bound: its text and the bookkeeping around it.
  static std::size_t Cost(const LogEntry& entry) noexcept;

 private:
  const std::size_t maxBytes_;
  std::deque<LogEntry> entries_;
  std::size_t bytes_ = 0;
  std::size_t dropped_ = 0;
};

}  // namespace logging
