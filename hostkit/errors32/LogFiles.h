// The log files of the stand-in error service: one registered file per log area. Lines are
// appended as they come, each followed by CR LF, and a file that has grown past its limit is
// cut down to its last whole lines. Every operation may be called from several threads.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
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
  LogFiles() = default;
  ~LogFiles();
  LogFiles(const LogFiles&) = delete;
  LogFiles& operator=(const LogFiles&) = delete;

  void Register(std::uint8_t area, AreaFile file);
  // Appends line and CR LF to the area's file; an area without a file drops the line.
  void Append(std::uint8_t area, std::string_view line);
  // Cuts every registered file that is larger than its limit.
  void CutOversized();

 private:
  std::FILE* OpenForAppend(const std::string& path);
  void Close(const std::string& path);

  std::mutex lock_;
  std::map<std::uint8_t, AreaFile> areas_;
  std::map<std::string, std::FILE*> open_;  // kept open between lines, closed for a cut
};

// The last whole lines of `content` that fit in keepBytes bytes (a line ends with LF).
std::string LastWholeLines(std::string_view content, std::size_t keepBytes);

}  // namespace errors32
