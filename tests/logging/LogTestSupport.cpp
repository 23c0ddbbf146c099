/*
 * Gives the logging tests scratch folders, readers for the files the service writes, and control
 * over the service's test hooks. The journal and the stall load the library by path and look up
 * their hooks by name, throwing if one is absent. Both switch state inside that library, so their
 * destructors switch it back for the next test. The manual clock hands out a function that shares
 * its tick counter.
 */
#include "LogTestSupport.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

#include "platform/dynlib.h"

namespace logtest {

TempFolder::TempFolder() {
  // The process id separates tests running in parallel, the counter folders within one process. A
  // folder left under a reused id is cleared first.
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("zolodlv-logging-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::string content = ReadBytes(path);
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = content.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(content.substr(start, end - start));
  // A tail without CR LF is marked, so it cannot equal an expected line: "a\r\nb" gives "a" and
  // "<unterminated>b".
  if (start != content.size()) lines.push_back("<unterminated>" + content.substr(start));
  return lines;
}

ServiceJournal::ServiceJournal(const std::string& libraryPath, std::string journalPath)
    : path_(std::move(journalPath)) {
  platform::LoadResult library = platform::LoadLibraryByName(libraryPath);
  void* symbol = platform::LookupSymbol(library.handle, "Errors32RecordCallsTo");
  if (symbol == nullptr) throw std::runtime_error("no call journal in " + libraryPath);
  record_ = reinterpret_cast<RecordProc>(symbol);
  record_(path_.c_str());
}

ServiceJournal::~ServiceJournal() { record_(nullptr); }

std::vector<std::string> ServiceJournal::Lines() const {
  std::ifstream in(path_, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

ServiceStall::ServiceStall(const std::string& libraryPath) {
  platform::LoadResult library = platform::LoadLibraryByName(libraryPath);
  stall_ =
      reinterpret_cast<StallProc>(platform::LookupSymbol(library.handle, "Errors32StallWrites"));
  held_ =
      reinterpret_cast<HeldProc>(platform::LookupSymbol(library.handle, "Errors32StalledWrites"));
  if (stall_ == nullptr || held_ == nullptr) throw std::runtime_error("no stall in " + libraryPath);
}

// Also lets a held write go when a failed assertion leaves the test early.
ServiceStall::~ServiceStall() { Release(); }

void ServiceStall::Stall() { stall_(1); }

void ServiceStall::Release() { stall_(0); }

bool ServiceStall::WaitForHeldWrite() const {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (held_() == 0) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

logging::TLogThread::Clock ManualClock::Function() const {
  // Captures the shared counter, not the clock object, so the function stays usable after the
  // ManualClock is gone. The counter is atomic because a worker may read it during Advance.
  return [ticks = ticks_] {
    return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(*ticks));
  };
}

void ManualClock::Advance(std::chrono::steady_clock::duration step) { *ticks_ += step.count(); }

std::u16string Utf16(const std::string& ascii) {
  // Each byte becomes one code unit, which is right for ASCII only.
  return std::u16string(ascii.begin(), ascii.end());
}

}  // namespace logtest
