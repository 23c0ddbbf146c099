// Where the error service comes from: the one the host has loaded already, else the copy beside
// the module by its whole path, and only then the plain name (on Windows in the application's
// folder and the system folder only). The binding is made once per process, so each case is an
// executable of its own (see CMakeLists.txt); this file holds them all, and a definition picks
// the case.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "LogTestSupport.h"
#include "standart/errors.h"

namespace {

namespace fs = std::filesystem;

// A fresh copy of the service at `path`.
fs::path CopyOfTheService(const fs::path& path) {
  fs::create_directories(path.parent_path());
  fs::remove(path);
  fs::copy_file(ERRORS32_PATH, path);
  return path;
}

fs::path Beside() { return fs::path(TEST_FOLDER) / "errors32.DLL"; }

// The folder that a search may visit: the current folder, which CTest makes a folder of the
// test's own, and which is on the library path there (on Windows the module's search for the
// plain name leaves it out).
fs::path Searched() { return fs::current_path() / "errors32.DLL"; }

// After the binding, which of the copies it took: only that one records the next line.
[[maybe_unused]] void ExpectBoundTo(const fs::path& bound, const fs::path& other) {
  standart::OutStringToLog(4, "binds");
  logtest::TempFolder folder;
  logtest::ServiceJournal boundJournal(bound.string(), folder.File("bound.journal"));
  logtest::ServiceJournal otherJournal(other.string(), folder.File("other.journal"));
  standart::OutStringToLog(4, "which one");
  EXPECT_EQ(boundJournal.Lines(), std::vector<std::string>{"OutStringToLog 4 which one"});
  EXPECT_EQ(otherJournal.Lines(), std::vector<std::string>{}) << other << " was bound";
}

#if defined(ZOLODLV_CASE_ALREADY_LOADED)
// A host that has loaded its error service from another folder: neither the copy beside the
// module nor one in the current folder becomes a second, separate service.
TEST(LoadPlaces, TheServiceAlreadyLoadedIsTheOneBound) {
  CopyOfTheService(Beside());
  CopyOfTheService(Searched());
  logtest::TempFolder folder;
  // Loaded by its path, as the host loads its own service, before the module's first use.
  logtest::ServiceJournal hosts(ERRORS32_PATH, folder.File("hosts.journal"));
  logtest::ServiceJournal copy(Beside().string(), folder.File("copy.journal"));
  standart::OutStringToLog(4, "to the host's service");
  EXPECT_EQ(hosts.Lines(), std::vector<std::string>{"OutStringToLog 4 to the host's service"});
  EXPECT_EQ(copy.Lines(), std::vector<std::string>{}) << "the copy beside was bound";
}
#elif defined(ZOLODLV_CASE_BESIDE)
// A library of the service's name planted where the search looks is not loaded while the copy
// beside the module exists.
TEST(LoadPlaces, TheCopyBesideTheModuleComesBeforeTheSearch) {
  ExpectBoundTo(CopyOfTheService(Beside()), CopyOfTheService(Searched()));
}
#elif defined(ZOLODLV_CASE_SEARCHED) && defined(_WIN32)
// With no copy loaded and none beside the module, the plain name is looked for in the
// application's folder and the system folder: copies in the current folder and along PATH,
// where anyone may put a file, are not taken.
TEST(LoadPlaces, ThePlainNameTakesNoCopyFromTheCurrentFolderOrPath) {
  fs::remove(Beside());
  CopyOfTheService(Searched());
  const fs::path onPath = fs::current_path() / "on-path";
  CopyOfTheService(onPath / "errors32.DLL");
  std::wstring path = onPath.wstring();
  if (const DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0); size > 0) {
    std::wstring old(size, L'\0');
    old.resize(GetEnvironmentVariableW(L"PATH", old.data(), size));
    path += L";" + old;
  }
  ASSERT_TRUE(SetEnvironmentVariableW(L"PATH", path.c_str()));
  try {
    standart::LoadErrorsLibrary();
    ADD_FAILURE() << "a copy from the current folder or PATH was bound";
  } catch (const standart::ErrorsLibraryError& error) {
    EXPECT_STREQ(error.what(), "Library errors32.DLL not loaded. Windows error 126.");
  }
}
#elif defined(ZOLODLV_CASE_SEARCHED)
// With no copy loaded and none beside the module, the plain name finds the one the search does.
TEST(LoadPlaces, ThePlainNameIsTheLastPlace) {
  fs::remove(Beside());
  const fs::path searched = CopyOfTheService(Searched());
  const fs::path elsewhere = CopyOfTheService(fs::current_path() / "elsewhere" / "errors32.DLL");
  ExpectBoundTo(searched, elsewhere);
}
#endif

}  // namespace
