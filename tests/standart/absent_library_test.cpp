// No errors32.DLL beside this test nor on the search path, until the test puts one there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LogTestSupport.h"
#include "logging/LogThreadUnit.h"
#include "standart/errors.h"

namespace {

namespace fs = std::filesystem;

constexpr char kNotLoaded[] = "Library errors32.DLL not loaded. Windows error 126.";

// Catches only ErrorsLibraryError; another exception type escapes and fails the test. The fallback
// text differs from kNotLoaded, so a use that succeeds shows up as a mismatch.
std::string FailureOf(void (*use)()) {
  try {
    use();
  } catch (const standart::ErrorsLibraryError& error) {
    return error.what();
  }
  return "no failure";
}

// The copy that the test puts beside itself, removed before and after.
class AbsentLibrary : public ::testing::Test {
 protected:
  // A copy left by an interrupted run would let the first use bind; removing a file that does not
  // exist is no error.
  void SetUp() override { fs::remove(besideTest); }
  void TearDown() override { fs::remove(besideTest); }

  const fs::path besideTest = fs::path(TEST_FOLDER) / "errors32.DLL";
  logtest::TempFolder folder;
  // Members are initialised in declaration order, so this must stay below folder, which it calls.
  std::string logFile = folder.File("zolo.log");
};

TEST_F(AbsentLibrary, EveryUseFailsUntilTheLibraryIsThereThenItBinds) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows does not delete a loaded DLL, which this test does between its steps";
#endif
  EXPECT_EQ(FailureOf([] { standart::LoadErrorsLibrary(); }), kNotLoaded);
  EXPECT_EQ(FailureOf([] { standart::OutStringToLog(4, "line"); }), kNotLoaded);
  EXPECT_FALSE(standart::ErrorsEntryBound(11));
  {
    logging::TLogThread testMode(0, logtest::Utf16(logFile), true);
    try {
      testMode.Log(0, u"surfaces");
      ADD_FAILURE() << "Log returned";
    } catch (const standart::ErrorsLibraryError& error) {
      EXPECT_STREQ(error.what(), kNotLoaded);
    }
  }
  {
    logging::TLogThread queued(0, logtest::Utf16(logFile), false);
    // The failure stays off this thread, so nothing is caught here. The scope closes the log
    // before the file is checked.
    queued.Log(0, u"lost on the log thread");
  }
  EXPECT_FALSE(fs::exists(logFile));

  // Same process as the failed attempts above: the next use must try to load again, not repeat a
  // remembered failure.
  fs::copy_file(ERRORS32_PATH, besideTest);
  {
    logging::TLogThread queued(0, logtest::Utf16(logFile), false);
    queued.Log(0, u"written once the library is there");
  }
  EXPECT_TRUE(standart::ErrorsEntryBound(11));
  // Exactly one line: the two earlier ones were dropped, not held back until the library could be
  // loaded.
  EXPECT_EQ(logtest::ReadLines(logFile),
            std::vector<std::string>{"written once the library is there"});
}

}  // namespace
