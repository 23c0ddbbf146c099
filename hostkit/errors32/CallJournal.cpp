/*
 * Writes each entry to memory, to a file, to both or to neither, as the two switches say. One
 * mutex guards the switches and the kept text, so entries from several threads never mix.
 */
#include "CallJournal.h"

#include <fstream>
#include <utility>

namespace errors32 {

void CallJournal::RecordTo(std::string path) {
  std::lock_guard<std::mutex> guard(lock_);
  path_ = std::move(path);
  // The unnamed stream only creates or empties the file and closes it at once.
  if (!path_.empty()) std::ofstream(path_, std::ios::binary | std::ios::trunc);
}

void CallJournal::Keep(bool on) {
  std::lock_guard<std::mutex> guard(lock_);
  keeping_ = on;
  kept_.clear();
}

std::string CallJournal::Kept() {
  std::lock_guard<std::mutex> guard(lock_);
  return kept_;
}

void CallJournal::Record(std::string_view entry) {
  std::lock_guard<std::mutex> guard(lock_);
  if (keeping_) kept_.append(entry).push_back('\0');
  if (path_.empty()) return;
  // Opened and closed per entry, so a reader finds each one in the file once Record returns.
  std::ofstream out(path_, std::ios::binary | std::ios::app);
  out << entry << '\n';
}

}  // namespace errors32
