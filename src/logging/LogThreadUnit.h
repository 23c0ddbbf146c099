// The log thread that every delivery object owns. Callers only post a line with its level and
// return at once; one worker thread per object filters the lines by level and hands them, as
// UTF-8, to log area 4 of the error service, which owns the file. The worker also asks the
// service to cut its file, at most once every 30 minutes.
#pragma once

#include <chrono>
#include <concepts>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>

namespace logging {

// One value for the formatting overload of Log: an integer, a floating-point number, a text
// or a pointer.
class LogParam {
 public:
  template <std::integral T>
  LogParam(T value) : value_(static_cast<std::int64_t>(value)) {}  // NOLINT: implicit on purpose
  template <std::floating_point T>
  LogParam(T value) : value_(static_cast<double>(value)) {}  // NOLINT
  LogParam(std::u16string text) : value_(std::move(text)) {}  // NOLINT
  LogParam(std::u16string_view text) : value_(std::u16string(text)) {}  // NOLINT
  LogParam(const char16_t* text) : value_(std::u16string(text ? text : u"")) {}  // NOLINT
  LogParam(const void* pointer) : value_(pointer) {}  // NOLINT

  using Value = std::variant<std::int64_t, double, std::u16string, const void*>;
  const Value& value() const noexcept { return value_; }

 private:
  Value value_;
};

// Formats `format` with printf-like placeholders: %d %u %x (integers), %e %f %g (numbers),
// %s (texts), %p (pointers) and %%, each with optional "-", width and ".precision", and
// "index:" to pick an argument. A placeholder without a fitting argument throws
// std::invalid_argument.
std::u16string FormatLogText(std::u16string_view format, std::span<const LogParam> params);

class TLogThread {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // Starts the worker at once. aLogLevel is the highest level written (negative: none);
  // aLogName the file registered for area 4; in test mode Log writes on the caller's thread
  // and lets the error service's failures reach the caller. aClock drives the cut timer
  // (the steady clock when empty).
  TLogThread(int aLogLevel, std::u16string aLogName, bool aTestMode, Clock aClock = {});
  // Writes every line queued before it was called, in order, then stops and joins the
  // worker. Log must not be called once the destructor has begun.
  ~TLogThread();

  TLogThread(const TLogThread&) = delete;
  TLogThread& operator=(const TLogThread&) = delete;

  // [any thread] Queues the line unchanged (nothing is added to it). In test mode the line is
  // written before Log returns, and a failure of the error service (ErrorsLibraryError)
  // reaches the caller; otherwise only a failed allocation can.
  void Log(int aLogLevel, const std::u16string& Msg);
  // [any thread] Formats Msg with Params (see FormatLogText) and logs the result.
  void Log(int aLogLevel, const std::u16string& Msg, std::initializer_list<LogParam> Params);

  int LogLevel() const noexcept { return FLogLevel; }
  bool TestMode() const noexcept { return FTestMode; }
  const std::u16string& LogName() const noexcept { return FLogName; }

 private:
  struct Entry {
    std::u16string text;
    int level;
  };

  void Execute() noexcept;
  bool WaitAndTake(Entry& entry);
  void WriteMessage(int aLogLevel, const std::u16string& Msg);
  const std::u16string& RegisteredName();
  void CutIfDue();

  const int FLogLevel;
  const std::u16string FLogName;
  const bool FTestMode;
  const Clock FClock;

  std::deque<Entry> FLog;  // guarded by cs
  bool FTerminated = false;  // guarded by cs
  std::mutex cs;
  std::condition_variable Event;

  // Both guarded by the process-wide write lock, since in test mode several callers write at
  // once. The name as it is registered: cut to 255 bytes of the ANSI code page; made on the
  // first write, so that a failed conversion loses a line, not the object.
  std::optional<std::u16string> FRegisteredName;
  // When the service was last asked to cut; empty until the first request.
  std::optional<std::chrono::steady_clock::time_point> FLastCutTime;

  std::thread FThread;  // last: it starts once every other member is ready
};

}  // namespace logging
