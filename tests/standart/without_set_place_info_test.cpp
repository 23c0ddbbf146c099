// Beside this test lies an errors32.DLL without the required entry point SetPlaceInfo.
#include <gtest/gtest.h>

#include "LogTestSupport.h"
#include "logging/LogThreadUnit.h"
#include "standart/errors.h"

namespace {

constexpr char kMissing[] =
    "The procedure entry point SetPlaceInfo could not be located in the dynamic library "
    "errors32.DLL.";

void ExpectMissingEntry(void (*use)()) {
  try {
    use();
    ADD_FAILURE() << "the binding accepted a service without SetPlaceInfo";
  } catch (const standart::ErrorsLibraryError& error) {
    EXPECT_STREQ(error.what(), kMissing);
  }
}

TEST(BindingWithoutSetPlaceInfo, RefusesEveryUseWithTheSameMessage) {
  ExpectMissingEntry([] { standart::LoadErrorsLibrary(); });
  ExpectMissingEntry([] { standart::LoadErrorsLibrary(); });
  ExpectMissingEntry([] { standart::OutStringToLog(4, "never written"); });
  ExpectMissingEntry([] { standart::CutErrorFileIfNeed(); });
  ExpectMissingEntry([] { standart::SetLogFile(4, u"never.log", 1, 1); });
  // Binding stopped at the missing entry: the one before it is set, none after it.
  EXPECT_TRUE(standart::ErrorsEntryBound(1));
  for (std::size_t entry = 2; entry <= standart::kErrorsEntryCount; ++entry)
    EXPECT_FALSE(standart::ErrorsEntryBound(entry)) << "entry " << entry;
}

TEST(BindingWithoutSetPlaceInfo, TestModeLogRaisesTheBindingError) {
  logtest::TempFolder folder;
  logging::TLogThread log(0, logtest::Utf16(folder.File("zolo.log")), true);
  try {
    log.Log(0, u"line");
    ADD_FAILURE() << "Log returned";
  } catch (const standart::ErrorsLibraryError& error) {
    EXPECT_STREQ(error.what(), kMissing);
  }
}

// Outside test mode the failures stay on the log thread: each line is lost, nothing else.
TEST(BindingWithoutSetPlaceInfo, QueuedLinesAreLostQuietly) {
  logtest::TempFolder folder;
  {
    logging::TLogThread log(2, logtest::Utf16(folder.File("zolo.log")), false);
    for (int i = 0; i < 10; ++i) log.Log(0, u"lost");
  }
  EXPECT_FALSE(std::filesystem::exists(folder.File("zolo.log")));
}

}  // namespace
