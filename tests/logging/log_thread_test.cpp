// TLogThread through the real errors32.DLL beside this test: what reaches the service's log
// file and its call journal.
#include <gtest/gtest.h>

#include <memory>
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

class LogThreadTest : public ::testing::Test {
 protected:
  std::string Registration(const std::string& name) const {
    return "SetLogFileInfo 4 10485760 1048576 " + name;
  }

  logtest::TempFolder folder;
  std::string logFile = folder.File("zolo.log");
  logtest::ServiceJournal journal{ERRORS32_PATH, folder.File("journal.txt")};
};

struct LevelCase {
  int logLevel;
  std::vector<std::string> written;
};
void PrintTo(const LevelCase& c, std::ostream* out) { *out << "log level " << c.logLevel; }

class LogLevelTest : public LogThreadTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LogLevelTest, WritesTheLinesUpToItsLevelEachAfterARegistration) {
  {
    TLogThread log(GetParam().logLevel, Utf16(logFile), false);
    log.Log(0, u"level 0");
    log.Log(1, u"level 1");
    log.Log(2, u"level 2");
  }
  EXPECT_EQ(logtest::ReadLines(logFile), GetParam().written);

  // The one cut request comes with the first line handled, written or not.
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < GetParam().written.size(); ++i) {
    expected.push_back(Registration(logFile));
    expected.push_back("OutStringToLog 4 " + GetParam().written[i]);
    if (i == 0) expected.push_back(kCut);
  }
  if (expected.empty()) expected.push_back(kCut);
  EXPECT_EQ(journal.Lines(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LogLevelTest,
    ::testing::Values(LevelCase{-1, {}}, LevelCase{0, {"level 0"}},
                      LevelCase{1, {"level 0", "level 1"}},
                      LevelCase{2, {"level 0", "level 1", "level 2"}}),
    [](const auto& testCase) {
      int level = testCase.param.logLevel;
      return level < 0 ? "LogLevelMinus" + std::to_string(-level) : "LogLevel" + std::to_string(level);
    });

TEST_F(LogThreadTest, RegistersALongNameAsItsFirst255Bytes) {
  std::string name = folder.path().string() + "/";
  name += std::string(300 - name.size(), 'n');
  ASSERT_EQ(name.size(), 300u);
  std::string registered = name.substr(0, 255);
  {
    TLogThread log(0, Utf16(name), true);
    log.Log(0, u"line");
  }
  EXPECT_EQ(journal.Lines().at(0), Registration(registered));
  EXPECT_EQ(logtest::ReadLines(registered), std::vector<std::string>{"line"});
}

TEST_F(LogThreadTest, WritesTextAsUtf8) {
  {
    TLogThread log(0, Utf16(logFile), false);
    log.Log(0, u"Заказ № 5 принят");
  }
  EXPECT_EQ(logtest::ReadBytes(logFile),
            "\xD0\x97\xD0\xB0\xD0\xBA\xD0\xB0\xD0\xB7 \xE2\x84\x96 5 "
            "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xBD\xD1\x8F\xD1\x82\r\n");
}

// Lines of two objects with different names never land in each other's file, because each
// line is written right after its own object's registration.
TEST_F(LogThreadTest, LinesOfTwoObjectsGoToTheirOwnFiles) {
  std::string otherFile = folder.File("other.log");
  {
    TLogThread first(0, Utf16(logFile), false);
    TLogThread second(0, Utf16(otherFile), false);
    for (int i = 0; i < 50; ++i) {
      first.Log(0, u"first");
      second.Log(0, u"second");
    }
  }
  EXPECT_EQ(logtest::ReadLines(logFile), std::vector<std::string>(50, "first"));
  EXPECT_EQ(logtest::ReadLines(otherFile), std::vector<std::string>(50, "second"));
}

TEST_F(LogThreadTest, AsksForACutAtMostOnceIn30Minutes) {
  logtest::ManualClock clock;
  TLogThread log(-1, Utf16(logFile), true, clock.Function());
  auto cuts = [&] {
    std::size_t n = 0;
    for (const std::string& line : journal.Lines()) n += line == kCut;
    return n;
  };
  log.Log(0, u"first");
  EXPECT_EQ(cuts(), 1u);
  clock.Advance(29min);
  log.Log(0, u"within");
  clock.Advance(1min);
  log.Log(0, u"exactly 30 minutes after");
  EXPECT_EQ(cuts(), 1u);
  clock.Advance(1ms);
  log.Log(0, u"past 30 minutes");
  EXPECT_EQ(cuts(), 2u);
  log.Log(0, u"right after");
  EXPECT_EQ(cuts(), 2u);
}

TEST_F(LogThreadTest, TestModeHasWrittenTheLineWhenLogReturns) {
  TLogThread log(0, Utf16(logFile), true);
  log.Log(0, u"at once");
  EXPECT_EQ(logtest::ReadLines(logFile), std::vector<std::string>{"at once"});
}

// Several callers at once, in test mode the first use of the binding among them.
TEST_F(LogThreadTest, TestModeCallersWriteConcurrently) {
  constexpr int kThreads = 8;
  {
    TLogThread log(0, Utf16(logFile), true);
    std::vector<std::thread> callers;
    for (int t = 0; t < kThreads; ++t)
      callers.emplace_back([&log, t] { log.Log(0, u"caller " + Utf16(std::to_string(t))); });
    for (std::thread& caller : callers) caller.join();
  }
  EXPECT_EQ(logtest::ReadLines(logFile).size(), static_cast<std::size_t>(kThreads));
}

// Lines of one caller keep their order; lines of all callers are all there.
TEST_F(LogThreadTest, BurstFromSeveralThreadsIsWrittenCompletelyInEachThreadsOrder) {
  constexpr int kThreads = 4;
  constexpr int kLinesEach = 500;
  {
    TLogThread log(0, Utf16(logFile), false);
    std::vector<std::thread> callers;
    for (int t = 0; t < kThreads; ++t) {
      callers.emplace_back([&log, t] {
        for (int i = 0; i < kLinesEach; ++i)
          log.Log(0, Utf16(std::to_string(t) + " " + std::to_string(i)));
      });
    }
    for (std::thread& caller : callers) caller.join();
  }
  std::vector<int> next(kThreads, 0);
  std::vector<std::string> lines = logtest::ReadLines(logFile);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLinesEach));
  for (const std::string& line : lines) {
    std::size_t thread = std::stoul(line.substr(0, line.find(' ')));
    ASSERT_LT(thread, next.size()) << line;
    ASSERT_EQ(line, std::to_string(thread) + " " + std::to_string(next[thread]));
    ++next[thread];
  }
}

// The destructor begins while the worker is still busy with the first lines: every queued
// line is written, in order, before it returns.
TEST_F(LogThreadTest, DestructionWritesEverythingQueuedBeforeIt) {
  constexpr int kLines = 2000;
  std::vector<std::string> expected;
  {
    TLogThread log(0, Utf16(logFile), false);
    for (int i = 0; i < kLines; ++i) {
      expected.push_back("line " + std::to_string(i));
      log.Log(0, Utf16(expected.back()));
    }
  }
  EXPECT_EQ(logtest::ReadLines(logFile), expected);
}

TEST_F(LogThreadTest, FormattingOverloadLogsTheFormattedText) {
  {
    TLogThread log(0, Utf16(logFile), true);
    log.Log(0, u"order %s: %d items, %.2f", {u"Ж-17", 3, 12.5});
    EXPECT_THROW(log.Log(0, u"%d and %d", {1}), std::invalid_argument);
  }
  EXPECT_EQ(logtest::ReadLines(logFile),
            std::vector<std::string>{"order \xD0\x96-17: 3 items, 12.50"});
}

}  // namespace
