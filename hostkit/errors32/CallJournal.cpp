#include "CallJournal.h"

#include <fstream>
#include <utility>

namespace errors32 {

void CallJournal::RecordTo(std::string path) {
  std::lock_guard<std::mutex> guard(lock_);
  path_ = std::move(path);
  if (!path_.empty()) std::ofstream(path_, std::ios::binary | std::ios::trunc);
}

void CallJournal::Record(std::string_view line) {
  std::lock_guard<std::mutex> guard(lock_);
  if (path_.empty()) return;
  std::ofstream out(path_, std::ios::binary | std::ios::app);
  out << line << '\n';
}

}  // namespace errors32
