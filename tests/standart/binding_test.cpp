// The binding to the complete errors32.DLL beside this test, and what the stand-in service
// does with the calls it gets.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include "FileSizeLimit.h"
#endif

#include "LogTestSupport.h"
#include "standart/errors.h"

namespace {

using logtest::Utf16;

TEST(Binding, BindsEveryLookedUpEntryAndNeverLooksUpSetLogFileInterface) {
  ASSERT_NO_THROW(standart::LoadErrorsLibrary());
  for (std::size_t entry = 1; entry <= standart::kErrorsEntryCount; ++entry)
    EXPECT_EQ(standart::ErrorsEntryBound(entry), entry != 34) << "entry " << entry;
}

struct NameCase {
  const char* what;
  std::u16string name;
  std::string registered;  // the short string's characters, in the ANSI code page
};
void PrintTo(const NameCase& c, std::ostream* out) { *out << c.what; }

class RegisteredName : public ::testing::TestWithParam<NameCase> {};

TEST_P(RegisteredName, ReachesSetLogFileInfoAsAShortStringOfTheAnsiCodePage) {
  logtest::TempFolder folder;
  logtest::ServiceJournal journal(ERRORS32_PATH, folder.File("journal.txt"));
  standart::SetLogFile(9, GetParam().name, 100, 50);
  EXPECT_EQ(journal.Lines(),
            std::vector<std::string>{"SetLogFileInfo 9 100 50 " + GetParam().registered});
}

INSTANTIATE_TEST_SUITE_P(
    Names, RegisteredName,
    ::testing::Values(NameCase{"Short", u"zolo.log", "zolo.log"},
                      NameCase{"Exactly255", std::u16string(255, u'x'), std::string(255, 'x')},
                      NameCase{"Cut300To255", std::u16string(300, u'y'), std::string(255, 'y')},
                      // windows-1252, the default: é is one byte, Ж has no place in it
                      NameCase{"NotInCodePage", u"café-Ж.log", "caf\xE9-?.log"}),
    [](const auto& testCase) { return std::string(testCase.param.what); });

struct CutCase {
  const char* what;
  std::int32_t limit;
  std::int32_t keep;
  std::size_t linesLeft;  // of 20 lines "line-01" .. "line-20", 9 bytes each with CR LF
};
void PrintTo(const CutCase& c, std::ostream* out) {
  *out << "limit " << c.limit << ", keep " << c.keep;
}

class ServiceCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(ServiceCut, KeepsTheLastWholeLinesThatFit) {
  logtest::TempFolder folder;
  std::string file = folder.File("cut.log");
  standart::SetLogFile(7, Utf16(file), GetParam().limit, GetParam().keep);
  std::vector<std::string> lines;
  for (int i = 1; i <= 20; ++i) {
    lines.push_back((i < 10 ? "line-0" : "line-") + std::to_string(i));
    standart::OutStringToLog(7, lines.back());
  }
  standart::CutErrorFileIfNeed();
  std::vector<std::string> expected(lines.end() - static_cast<long>(GetParam().linesLeft),
                                    lines.end());
  EXPECT_EQ(logtest::ReadLines(file), expected);
  standart::OutStringToLog(7, "after");  // the cut file is written on
  expected.push_back("after");
  EXPECT_EQ(logtest::ReadLines(file), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, ServiceCut,
    ::testing::Values(CutCase{"UnderTheLimit", 180, 36, 20},
                      CutCase{"KeepEndsOnALineBoundary", 179, 36, 4},
                      CutCase{"KeepEndsInsideALine", 179, 35, 3},
                      CutCase{"KeepSmallerThanALine", 100, 8, 0},
                      CutCase{"NoLimit", 0, 36, 20}),
    [](const auto& testCase) { return std::string(testCase.param.what); });

TEST(Service, LinesFromSeveralThreadsStayWhole) {
  logtest::TempFolder folder;
  std::string file = folder.File("threads.log");
  standart::SetLogFile(6, Utf16(file), 0, 0);
  const std::string line(200, 'z');
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t)
    writers.emplace_back([&] {
      for (int i = 0; i < 250; ++i) standart::OutStringToLog(6, line);
    });
  for (std::thread& writer : writers) writer.join();
  EXPECT_EQ(logtest::ReadLines(file), std::vector<std::string>(1000, line));
}

// Whatever takes the log file away while the module runs (a clean-up, a rotation), the next
// line is written to the registered path, not into a file that nobody can see any more.
TEST(Service, TheNextLineIsWrittenToTheRegisteredPathAfterTheFileIsTakenAway) {
  namespace fs = std::filesystem;
  struct TakeAway {
    const char* what;
    std::function<void(const fs::path& file)> apply;
  };
  const TakeAway cases[] = {
      {"file removed", [](const fs::path& file) { fs::remove(file); }},
      {"file renamed", [](const fs::path& file) { fs::rename(file, file.string() + ".old"); }},
      {"folder removed", [](const fs::path& file) { fs::remove_all(file.parent_path()); }},
  };
  for (const TakeAway& takeAway : cases) {
    SCOPED_TRACE(takeAway.what);
    logtest::TempFolder folder;
    const fs::path file = folder.path() / "logs" / "service.log";
    fs::create_directories(file.parent_path());
    standart::SetLogFile(5, Utf16(file.string()), 0, 0);
    standart::OutStringToLog(5, "before");
    takeAway.apply(file);
    standart::OutStringToLog(5, "after");
    EXPECT_EQ(logtest::ReadLines(file.string()), std::vector<std::string>{"after"});
    standart::SetLogFile(5, u"", 0, 0);
  }
}

// A line that the disk cut short keeps what was written of it, and ends there: the next line
// that can be written starts a line of its own, however many were lost between.
TEST(Service, ALineCutShortByAFullDiskNeverJoinsTheNext) {
#if defined(_WIN32)
  GTEST_SKIP() << "the full disk is stood in for by a POSIX file size limit";
#else
  logtest::TempFolder folder;
  const std::string file = folder.File("full.log");
  standart::SetLogFile(4, Utf16(file), 0, 0);
  standart::OutStringToLog(4, "first");  // 7 bytes with CR LF
  {
    const testsupport::FileSizeLimit full(7 + 10);
    standart::OutStringToLog(4, std::string(20, 'x'));  // 10 bytes of it fit
    standart::OutStringToLog(4, "lost");                // none of it
  }
  standart::OutStringToLog(4, "third");
  EXPECT_EQ(logtest::ReadLines(file),
            (std::vector<std::string>{"first", std::string(10, 'x'), "third"}));
#endif
}

TEST(Service, AnAreaWithoutAFileDropsItsLines) {
  logtest::TempFolder folder;
  logtest::ServiceJournal journal(ERRORS32_PATH, folder.File("journal.txt"));
  EXPECT_NO_THROW(standart::OutStringToLog(200, "nowhere"));
  standart::SetLogFile(200, u"", 0, 0);
  EXPECT_NO_THROW(standart::OutStringToLog(200, "still nowhere"));
  EXPECT_EQ(journal.Lines().size(), 3u);
}

}  // namespace
