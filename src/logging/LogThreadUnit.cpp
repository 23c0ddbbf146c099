// The log thread: callers append to the queue, the worker drains it one line per pass.
#include "logging/LogThreadUnit.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>

#include "logging/LogCutTimer.h"
#include "logging/LogQueue.h"
#include "platform/selfmodule.h"
#include "platform/text.h"
#include "platform/timestamp.h"
#include "standart/errors.h"

namespace logging {
namespace {

constexpr std::uint8_t kLogArea = 4;
constexpr std::int32_t kLogSizeLimit = 10485760;  // 10 MiB
constexpr std::int32_t kLogSecondSize = 1048576;  // 1 MiB
constexpr std::size_t kShortStringCapacity = 255;
constexpr auto kIdleWait = std::chrono::seconds(60);

// Registering a name and writing a line are two calls into the one service of the process;
// this lock makes them one step, so that a line never lands in another object's file. It
// also guards every object's registered name, which in test mode several callers make.
std::mutex& WriteLock() {
  static std::mutex* lock = new std::mutex;  // never destroyed: writers may outlive statics
  return *lock;
}

// What survives a round trip through 255 bytes of the ANSI code page.
std::u16string RegisteredNameOf(const std::u16string& name) {
  std::string ansi = platform::Utf16ToAnsi(name);
  if (ansi.size() > kShortStringCapacity) ansi.resize(kShortStringCapacity);
  return platform::AnsiToUtf16(ansi);
}

std::u16string CountLine(const char16_t* what, std::size_t count) {
  const LogParam params[] = {count};
  return platform::LogTimeStamp() + FormatLogText(what, params);
}

}  // namespace

// Everything the worker thread touches. The thread holds a share of it, so that a worker left
// behind by a destructor that could not wait any longer still finds it when the service
// returns.
class TLogThread::Worker {
 public:
  Worker(int logLevel, std::u16string logName, Clock clock)
      : logLevel_(logLevel), logName_(std::move(logName)), clock_(std::move(clock)) {}

  const std::u16string& LogName() const noexcept { return logName_; }

  void Post(LogEntry&& entry);
  void RequestCutIfDue();
  // Writes one line if its level is configured, and asks for a cut if one is due.
  void WriteMessage(int level, const std::u16string& text);

  void Run() noexcept;
  // Asks the worker to drain and end; true once it has, within `limit`. Otherwise the lines
  // still queued are discarded and the worker ends on its own after its current call.
  bool Stop(std::chrono::milliseconds limit);

  QueueSize Queued() {
    std::lock_guard<std::mutex> guard(cs_);
    return QueueSize{queue_.Size(), queue_.Bytes()};
  }

 private:
  enum class Work { kWrite, kEnd };
  Work WaitForWork(LogEntry& entry);
  void CutIfDue();
  const std::u16string& RegisteredName();

  const int logLevel_;
  const std::u16string logName_;
  const Clock clock_;

  std::mutex cs_;
  std::condition_variable event_;    // work for the worker
  std::condition_variable stopped_;  // the worker has ended
  // Guarded by cs_.
  LogQueue queue_{kMaxQueuedBytes};
  bool terminated_ = false;
  bool abandoned_ = false;
  std::size_t leftAtStop_ = 0;
  bool ended_ = false;

  LogCutTimer cutTimer_;
  std::atomic<bool> cutCheckQueued_{false};
  // Guarded by WriteLock. The name as it is registered: cut to 255 bytes of the ANSI code
  // page; made on the first write, so that a failed conversion loses a line, not the object.
  std::optional<std::u16string> registeredName_;
};

void TLogThread::Worker::Post(LogEntry&& entry) {
  bool wasEmpty = false;
  {
    std::lock_guard<std::mutex> guard(cs_);
    wasEmpty = queue_.Empty();
    queue_.Push(std::move(entry));
  }
  // The worker waits only on an empty queue; while it has lines left it needs no wake-up,
  // which spares a system call for every line of a busy request.
  if (wasEmpty) event_.notify_one();
}

// The cut is the service's call, so it is the worker's to make. A mark in the queue keeps its
// place in the order of lines, so the cut follows the same line as if this one were queued;
// one mark at a time is enough.
void TLogThread::Worker::RequestCutIfDue() {
  if (!cutTimer_.Due(clock_()) || cutCheckQueued_.exchange(true)) return;
  Post(LogEntry{{}, 0, true});
}

void TLogThread::Worker::WriteMessage(int level, const std::u16string& text) {
  std::lock_guard<std::mutex> guard(WriteLock());
  if (logLevel_ >= level) {
    standart::SetLogFile(kLogArea, RegisteredName(), kLogSizeLimit, kLogSecondSize);
    standart::OutStringToLog(kLogArea, platform::Utf16ToUtf8(text));
  }
  CutIfDue();
}

// Called with WriteLock held. A failed request leaves the cut due for the next line.
void TLogThread::Worker::CutIfDue() {
  const auto now = clock_();
  if (!cutTimer_.Due(now)) return;
  standart::CutErrorFileIfNeed();
  cutTimer_.Done(now);
}

const std::u16string& TLogThread::Worker::RegisteredName() {
  if (!registeredName_) registeredName_ = RegisteredNameOf(logName_);
  return *registeredName_;
}

// Each pass handles one line; a failure loses that line only.
void TLogThread::Worker::Run() noexcept {
  for (;;) {
    try {
      LogEntry entry;
      const Work work = WaitForWork(entry);
      if (work == Work::kEnd) break;
      if (entry.cutCheckOnly) {
        cutCheckQueued_.store(false);
        std::lock_guard<std::mutex> guard(WriteLock());
        CutIfDue();
      } else {
        WriteMessage(entry.level, entry.text);
      }
    } catch (...) {
      // The line is lost; the next one may well succeed (the service loads on a later try).
    }
  }
  std::lock_guard<std::mutex> guard(cs_);
  ended_ = true;
  stopped_.notify_all();
}

// Queued lines first, then the count of those left out while the queue was full, so that it
// follows the lines it concerns. The loop ends once it is asked to and nothing is left.
TLogThread::Worker::Work TLogThread::Worker::WaitForWork(LogEntry& entry) {
  std::unique_lock<std::mutex> guard(cs_);
  for (;;) {
    if (abandoned_) {
      if (leftAtStop_ == 0) return Work::kEnd;
      entry = LogEntry{CountLine(u" Log stopped, lines not written: %d", leftAtStop_), 0};
      leftAtStop_ = 0;
      return Work::kWrite;
    }
    if (!queue_.Empty()) {
      entry = queue_.Pop();
      return Work::kWrite;
    }
    if (queue_.Dropped() > 0) {
      entry = LogEntry{CountLine(u" Log queue full, lines dropped: %d", queue_.TakeDropped()), 0};
      return Work::kWrite;
    }
    if (terminated_) return Work::kEnd;
    event_.wait_for(guard, kIdleWait);
  }
}

bool TLogThread::Worker::Stop(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> guard(cs_);
  terminated_ = true;
  event_.notify_one();
  if (stopped_.wait_for(guard, limit, [this] { return ended_; })) return true;
  abandoned_ = true;
  leftAtStop_ = queue_.Clear() + queue_.TakeDropped();
  event_.notify_one();
  return false;
}

TLogThread::TLogThread(int aLogLevel, std::u16string aLogName, bool aTestMode, Clock aClock,
                       std::chrono::milliseconds aStopDrainLimit)
    : FLogLevel(aLogLevel),
      FTestMode(aTestMode),
      FStopDrainLimit(aStopDrainLimit),
      FWorker(std::make_shared<Worker>(
          aLogLevel, std::move(aLogName),
          aClock ? std::move(aClock) : Clock(&std::chrono::steady_clock::now))),
      FThread([worker = FWorker] { worker->Run(); }) {}

TLogThread::~TLogThread() {
  if (FWorker->Stop(FStopDrainLimit)) {
    FThread.join();
    return;
  }
  // The worker is stuck in the service. Its code must stay mapped until it returns, even if
  // the host unloads the module meanwhile.
  platform::PinSelfModule();
  FThread.detach();
}

void TLogThread::Log(int aLogLevel, const std::u16string& Msg) {
  if (FTestMode) {
    FWorker->WriteMessage(aLogLevel, Msg);
  } else if (aLogLevel > FLogLevel) {
    FWorker->RequestCutIfDue();
  } else {
    FWorker->Post(LogEntry{Msg, aLogLevel});
  }
}

void TLogThread::Log(int aLogLevel, const std::u16string& Msg,
                     std::initializer_list<LogParam> Params) {
  Log(aLogLevel, FormatLogText(Msg, std::span<const LogParam>(Params.begin(), Params.size())));
}

const std::u16string& TLogThread::LogName() const noexcept { return FWorker->LogName(); }

TLogThread::QueueSize TLogThread::Queued() const { return FWorker->Queued(); }

}  // namespace logging
