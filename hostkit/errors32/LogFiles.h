// The log files of the stand-in error service: one registered file per log area. Each line is
// appended with its CR LF in one write, to the file opened for it and closed after it: a file
// that was removed or renamed since the last line is made anew at the registered path, and
// its folder too, as the host's start makes it. A line that a full disk cut short keeps what
// was written of it and is ended with CR LF before the next line that reaches its file, so two
// lines never join. A file that has grown past its limit is cut down to its last whole lines.
// Every operation may be called from several threads.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace errors32 {

struct AreaFile {
  std::string path;            // empty: the area writes nowhere
  std::int64_t limit = 0;      // cut once the file is larger; 0 or less: never
  std::int64_t keepBytes = 0;  // what a cut keeps at most, in whole lines
};

class LogFiles {
 public:
  void Register(std::uint8_t area, AreaFile file);
  // Appends line and CR LF to the area's file; an area without a file drops the line.
  void Append(std::uint8_t area, std::string_view line);
  // Cuts every registered file that is larger than its limit.
  void CutOversized();

 private:
  std::mutex lock_;
  std::map<std::uint8_t, AreaFile> areas_;
  std::set<std::string> unfinished_;  // files whose last line a failed write cut short
};

// The last whole lines of `content` that fit in keepBytes bytes (a line ends with LF).
std::string LastWholeLines(std::string_view content, std::size_t keepBytes);

}  // namespace errors32
