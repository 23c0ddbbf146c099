// The log thread that every delivery object owns. Callers only post a line with its level and
// return at once; one worker thread per object filters the lines by level and hands them, as
// UTF-8, to log area 4 of the error service, which owns the file. The worker also asks the
// service to cut its file, at most once every 30 minutes.
#pragma once

#include <chrono>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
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

  // What the queue may hold in memory before trace lines are left out: a small share of a
  // 32-bit host's 2 GiB address space, yet room for a few dozen level-2 lines that carry a
  // whole order answer (a 200 KB answer is a 400 KB line in UTF-16).
  static constexpr std::size_t kMaxQueuedBytes = std::size_t{16} << 20;
  // How long destruction waits, unless told otherwise, for the worker to write what is queued:
  // time for a healthy service on a slow, busy machine to write thousands of lines, short
  // beside a host's shutdown. A stuck service must not hold the host's thread for longer.
  static constexpr std::chrono::milliseconds kStopDrainLimit{5000};

  // Starts the worker at once. aLogLevel is the highest level written (negative: none);
  // aLogName the file registered for area 4; in test mode Log writes on the caller's thread
  // and lets the error service's failures reach the caller. aClock drives the cut timer
  // (the steady clock when empty). aStopDrainLimit is how long destruction waits for the
  // worker (below).
  TLogThread(int aLogLevel, std::u16string aLogName, bool aTestMode, Clock aClock = {},
             std::chrono::milliseconds aStopDrainLimit = kStopDrainLimit);
  // Writes the lines queued before it was called, in order, then stops and joins the worker;
  // waits at most the stop drain limit for that. Past the limit the lines still queued are
  // discarded and the worker is left to end by itself once the service returns, writing one
  // line that says how many it could not write. Log must not be called once the destructor
  // has begun.
  ~TLogThread();

  TLogThread(const TLogThread&) = delete;
  TLogThread& operator=(const TLogThread&) = delete;

  // [any thread] Queues the line unchanged (nothing is added to it). A line above the
  // configured level is not queued; it only asks for a cut when one is due. While the queue
  // is full a line above level 0 is left out and counted; once the queue has drained, one
  // line says how many were. In test mode the line is written before Log returns, and a
  // failure of the error service (ErrorsLibraryError) reaches the caller; otherwise only a
  // failed allocation can.
  void Log(int aLogLevel, const std::u16string& Msg);
  // [any thread] Formats Msg with Params (see FormatLogText) and logs the result.
  void Log(int aLogLevel, const std::u16string& Msg, std::initializer_list<LogParam> Params);

  int LogLevel() const noexcept { return FLogLevel; }
  bool TestMode() const noexcept { return FTestMode; }
  const std::u16string& LogName() const noexcept;

  // Diagnostics: the queue's current size in entries and in bytes counted against the bound.
  struct QueueSize {
    std::size_t lines;
    std::size_t bytes;
  };
  QueueSize Queued() const;

 private:
  class Worker;  // shared with the worker thread, which may outlive this object

  const int FLogLevel;
  const bool FTestMode;
  const std::chrono::milliseconds FStopDrainLimit;
  const std::shared_ptr<Worker> FWorker;
  std::thread FThread;  // last: it starts once every other member is ready
};

}  // namespace logging
