// A host that has already loaded its error service from another folder: a copy beside the
// module must not become a second, separate service.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LogTestSupport.h"
#include "standart/errors.h"

namespace {

namespace fs = std::filesystem;

TEST(PlainNameFirst, TheServiceAlreadyLoadedIsTheOneBound) {
  const fs::path beside = fs::path(TEST_FOLDER) / "errors32.DLL";
  fs::remove(beside);
  fs::copy_file(ERRORS32_PATH, beside);
  logtest::TempFolder folder;
  {
    // Loaded by its path, as the host loads its own service, before the module's first use.
    logtest::ServiceJournal hosts(ERRORS32_PATH, folder.File("hosts.journal"));
    logtest::ServiceJournal copy(beside.string(), folder.File("copy.journal"));
    standart::OutStringToLog(4, "to the host's service");
    EXPECT_EQ(hosts.Lines(), std::vector<std::string>{"OutStringToLog 4 to the host's service"});
    EXPECT_EQ(copy.Lines(), std::vector<std::string>{}) << "the copy beside was bound";
  }
}

}  // namespace
