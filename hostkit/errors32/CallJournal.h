// A record of the calls that reach the service, for tests that check what the module sends
// and in which order. Off until a test names a journal file or asks to keep the calls in
// memory; one entry per call:
//   SetLogFileInfo <area> <limit> <second size> <name>
//   OutStringToLog <area> <text>
//   CutErrorFileIfNeed
// The file holds one entry a line. A text with line breaks spreads over several lines there,
// so a caller that must tell the entries apart keeps them in memory instead, where they stay
// whole.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace errors32 {

class CallJournal {
 public:
  // An empty path stops recording. A new path starts an empty journal.
  void RecordTo(std::string path);
  // Starts keeping the calls in memory, with none kept before, or stops and forgets them.
  void Keep(bool on);
  // The entries kept so far, each followed by a zero byte (no entry holds one).
  std::string Kept();
  void Record(std::string_view entry);

 private:
  std::mutex lock_;
  std::string path_;
  bool keeping_ = false;
  std::string kept_;
};

}  // namespace errors32
