// What the log thread costs and holds when the error service is slow or stuck: lines the
// level never writes are not queued, the queue is bounded, destruction does not wait forever.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "LogTestSupport.h"
#include "logging/LogThreadUnit.h"

namespace {

using logging::TLogThread;
using logtest::Utf16;
using namespace std::chrono_literals;

constexpr char kCut[] = "CutErrorFileIfNeed";

class LogBoundsTest : public ::testing::Test {
 protected:
  std::size_t Cuts() const {
    const std::vector<std::string> lines = journal.Lines();
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), kCut));
  }
  // The count a notice line "<stamp><what><count>" reports; -1 when there is none.
  static long CountIn(const std::vector<std::string>& lines, const std::string& what) {
    for (const std::string& line : lines) {
      const std::size_t at = line.find(what);
      if (at != std::string::npos) return std::stol(line.substr(at + what.size()));
    }
    return -1;
  }
  bool WaitForLine(const std::string& piece) const {
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (logtest::ReadBytes(logFile).find(piece) == std::string::npos) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }

  logtest::TempFolder folder;
  std::string logFile = folder.File("zolo.log");
  logtest::ServiceJournal journal{ERRORS32_PATH, folder.File("journal.txt")};
  logtest::ServiceStall stall{ERRORS32_PATH};
};

// While the worker is stuck on its first line, a thousand lines above the level leave the
// queue as it was but for one mark where the cut check stands; that check still makes the
// one cut, after the line it follows.
TEST_F(LogBoundsTest, LinesTheLevelNeverWritesAreNotQueued) {
  {
    TLogThread log(0, Utf16(logFile), false);
    stall.Stall();
    log.Log(0, u"first");
    ASSERT_TRUE(stall.WaitForHeldWrite());
    for (int i = 0; i < 500; ++i) {
      log.Log(1, u"step");
      log.Log(2, u"traffic");
    }
    EXPECT_EQ(log.Queued().lines, 1u);
    stall.Release();
  }
  EXPECT_EQ(logtest::ReadLines(logFile), std::vector<std::string>{"first"});
  const std::vector<std::string> calls = journal.Lines();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[2], kCut);
}

TEST_F(LogBoundsTest, ALineTheLevelNeverWritesStillAsksForADueCut) {
  logtest::ManualClock clock;
  {
    TLogThread log(0, Utf16(logFile), false, clock.Function());
    log.Log(2, u"first, not written");
    log.Log(2, u"within 30 minutes");
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (Cuts() == 0 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(1ms);
    ASSERT_EQ(Cuts(), 1u);
    clock.Advance(31min);
    log.Log(2, u"past 30 minutes");
  }
  EXPECT_EQ(Cuts(), 2u);
  EXPECT_TRUE(logtest::ReadLines(logFile).empty());
}

// Level-1 lines of 64 K characters fill the bound of a stuck worker's queue; the level-0 lines
// among them all survive, and once the queue has drained one line counts the others.
TEST_F(LogBoundsTest, PastTheBoundTraceLinesAreCountedAndLifecycleLinesKept) {
  constexpr int kLines = 200;
  const std::string big(64 * 1024, 'x');
  std::vector<std::string> kept;
  {
    TLogThread log(2, Utf16(logFile), false);
    stall.Stall();
    log.Log(0, u"first");
    ASSERT_TRUE(stall.WaitForHeldWrite());
    for (int i = 0; i < kLines; ++i) {
      log.Log(1, Utf16(big));
      if (i % 10 == 0) {
        kept.push_back("kept " + std::to_string(i));
        log.Log(0, Utf16(kept.back()));
      }
    }
    EXPECT_LE(log.Queued().bytes, TLogThread::kMaxQueuedBytes + (kept.size() * 64));
    stall.Release();
  }
  const std::vector<std::string> lines = logtest::ReadLines(logFile);
  const long dropped = CountIn(lines, " Log queue full, lines dropped: ");
  const auto written = std::count(lines.begin(), lines.end(), big);
  EXPECT_GT(dropped, 0);
  EXPECT_EQ(written + dropped, kLines);
  std::vector<std::string> lifecycle;
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(lifecycle),
               [](const std::string& line) { return line.rfind("kept ", 0) == 0; });
  EXPECT_EQ(lifecycle, kept);
  EXPECT_NE(lines.back().find(" Log queue full, lines dropped: "), std::string::npos);
}

// The destructor gives up on a stuck service after its limit; the worker it leaves says,
// once the service returns, how many lines it could not write.
TEST_F(LogBoundsTest, DestructionStopsWaitingForAStuckServiceAndCountsWhatItLeaves) {
  constexpr int kQueued = 100;
  constexpr std::chrono::milliseconds kLimit{200};
  auto log = std::make_unique<TLogThread>(0, Utf16(logFile), false, TLogThread::Clock{}, kLimit);
  stall.Stall();
  log->Log(0, u"first");
  ASSERT_TRUE(stall.WaitForHeldWrite());
  for (int i = 0; i < kQueued; ++i) log->Log(0, u"queued");
  const auto start = std::chrono::steady_clock::now();
  log.reset();
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, kLimit - 50ms);
  EXPECT_LT(took, kLimit + 2s);

  stall.Release();
  ASSERT_TRUE(WaitForLine("\r\n"));
  ASSERT_TRUE(WaitForLine(" Log stopped, lines not written: "));
  const std::vector<std::string> lines = logtest::ReadLines(logFile);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "first");
  EXPECT_EQ(CountIn(lines, " Log stopped, lines not written: "), kQueued);
}

}  // namespace
