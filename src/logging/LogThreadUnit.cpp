// The log thread: callers append to the queue, the worker drains it one line per pass.
#include "logging/LogThreadUnit.h"

#include <exception>
#include <utility>

#include "platform/text.h"
#include "standart/errors.h"

namespace logging {
namespace {

constexpr std::uint8_t kLogArea = 4;
constexpr std::int32_t kLogSizeLimit = 10485760;  // 10 MiB
constexpr std::int32_t kLogSecondSize = 1048576;  // 1 MiB
constexpr std::size_t kShortStringCapacity = 255;
constexpr auto kCutInterval = std::chrono::minutes(30);
constexpr auto kIdleWait = std::chrono::seconds(60);

// Registering a name and writing a line are two calls into the one service of the process;
// this lock makes them one step, so that a line never lands in another object's file. It
// also guards every object's cut timer, which in test mode several callers run at once.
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

}  // namespace

TLogThread::TLogThread(int aLogLevel, std::u16string aLogName, bool aTestMode, Clock aClock)
    : FLogLevel(aLogLevel),
      FLogName(std::move(aLogName)),
      FTestMode(aTestMode),
      FClock(aClock ? std::move(aClock) : Clock(&std::chrono::steady_clock::now)),
      FThread(&TLogThread::Execute, this) {}

// The worker leaves its loop only when the queue is empty, so every line queued before this
// point is written first.
TLogThread::~TLogThread() {
  {
    std::lock_guard<std::mutex> guard(cs);
    FTerminated = true;
  }
  Event.notify_one();
  FThread.join();
}

void TLogThread::Log(int aLogLevel, const std::u16string& Msg) {
  if (FTestMode) {
    WriteMessage(aLogLevel, Msg);
    return;
  }
  bool wasEmpty = false;
  {
    std::lock_guard<std::mutex> guard(cs);
    wasEmpty = FLog.empty();
    FLog.push_back(Entry{Msg, aLogLevel});
  }
  // The worker waits only on an empty queue; while it has lines left it needs no wake-up,
  // which spares a system call for every line of a busy request.
  if (wasEmpty) Event.notify_one();
}

void TLogThread::Log(int aLogLevel, const std::u16string& Msg,
                     std::initializer_list<LogParam> Params) {
  Log(aLogLevel, FormatLogText(Msg, std::span<const LogParam>(Params.begin(), Params.size())));
}

// Each pass handles one line; a failure loses that line only. The loop ends once the
// destructor has asked it to and the queue is empty, so nothing queued before is dropped.
void TLogThread::Execute() noexcept {
  for (;;) {
    try {
      Entry entry;
      if (!WaitAndTake(entry)) return;
      WriteMessage(entry.level, entry.text);
    } catch (...) {
      // The line is lost; the next one may well succeed (the service loads on a later try).
    }
  }
}

// False once the thread is to end. Waits at most a minute at a time while the queue is empty.
bool TLogThread::WaitAndTake(Entry& entry) {
  std::unique_lock<std::mutex> guard(cs);
  while (FLog.empty()) {
    if (FTerminated) return false;
    Event.wait_for(guard, kIdleWait);
  }
  entry = std::move(FLog.front());
  FLog.pop_front();
  return true;
}

void TLogThread::WriteMessage(int aLogLevel, const std::u16string& Msg) {
  std::lock_guard<std::mutex> guard(WriteLock());
  if (FLogLevel >= aLogLevel) {
    standart::SetLogFile(kLogArea, RegisteredName(), kLogSizeLimit, kLogSecondSize);
    standart::OutStringToLog(kLogArea, platform::Utf16ToUtf8(Msg));
  }
  CutIfDue();
}

const std::u16string& TLogThread::RegisteredName() {
  if (!FRegisteredName) FRegisteredName = RegisteredNameOf(FLogName);
  return *FRegisteredName;
}

// Whatever the line's level: the first line handled, and the first one more than 30 minutes
// after the last request, ask the service to cut.
void TLogThread::CutIfDue() {
  const auto now = FClock();
  if (FLastCutTime && now - *FLastCutTime <= kCutInterval) return;
  standart::CutErrorFileIfNeed();
  FLastCutTime = now;
}

}  // namespace logging
