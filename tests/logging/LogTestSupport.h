// What the logging tests share: a scratch folder, reading a log file back, the error service's
// call journal, and a clock that a test moves by hand.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "logging/LogThreadUnit.h"

namespace logtest {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

std::string ReadBytes(const std::string& path);
// The lines of a file that the error service wrote: each ends with CR LF.
std::vector<std::string> ReadLines(const std::string& path);

// Records every call that reaches the errors32.DLL at `libraryPath` while it lives.
class ServiceJournal {
 public:
  ServiceJournal(const std::string& libraryPath, std::string journalPath);
  ~ServiceJournal();
  ServiceJournal(const ServiceJournal&) = delete;
  ServiceJournal& operator=(const ServiceJournal&) = delete;

  std::vector<std::string> Lines() const;

 private:
  using RecordProc = void (*)(const char*);
  RecordProc record_ = nullptr;
  std::string path_;
};

// Makes the service's writes at `libraryPath` block while it is stalled; released at the
// latest when it goes.
class ServiceStall {
 public:
  explicit ServiceStall(const std::string& libraryPath);
  ~ServiceStall();
  ServiceStall(const ServiceStall&) = delete;
  ServiceStall& operator=(const ServiceStall&) = delete;

  void Stall();
  void Release();
  // Waits until a write is held at the stall; false after five seconds without one.
  bool WaitForHeldWrite() const;

 private:
  using StallProc = void (*)(std::int32_t);
  using HeldProc = std::int32_t (*)();
  StallProc stall_ = nullptr;
  HeldProc held_ = nullptr;
};

// A steady clock that stands still until the test advances it.
class ManualClock {
 public:
  logging::TLogThread::Clock Function() const;
  void Advance(std::chrono::steady_clock::duration step);

 private:
  std::shared_ptr<std::atomic<std::chrono::steady_clock::rep>> ticks_ =
      std::make_shared<std::atomic<std::chrono::steady_clock::rep>>(1);
};

std::u16string Utf16(const std::string& ascii);

}  // namespace logtest
