// A record of the calls that reach the service, for tests that check what the module sends
// and in which order. Off until a test names a journal file; one line per call:
//   SetLogFileInfo <area> <limit> <second size> <name>
//   OutStringToLog <area> <text>
//   CutErrorFileIfNeed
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
  void Record(std::string_view line);

 private:
  std::mutex lock_;
  std::string path_;
};

}  // namespace errors32
