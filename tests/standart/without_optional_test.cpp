// Beside this test lies an errors32.DLL with every required entry point and no optional one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogTestSupport.h"
#include "logging/LogThreadUnit.h"
#include "standart/errors.h"

namespace {

TEST(BindingWithoutOptionalEntries, BindsWithTheOptionalEntriesEmpty) {
  ASSERT_NO_THROW(standart::LoadErrorsLibrary());
  for (std::size_t entry = 1; entry <= standart::kErrorsEntryCount; ++entry)
    EXPECT_EQ(standart::ErrorsEntryBound(entry), entry <= 33) << "entry " << entry;
}

TEST(BindingWithoutOptionalEntries, LinesAreWritten) {
  logtest::TempFolder folder;
  std::string file = folder.File("zolo.log");
  {
    logging::TLogThread log(0, logtest::Utf16(file), false);
    log.Log(0, u"written");
  }
  EXPECT_EQ(logtest::ReadLines(file), std::vector<std::string>{"written"});
}

}  // namespace
