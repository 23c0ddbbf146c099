// Where the built module finds its error service when it is loaded from a folder with a long
// path or one named outside the ANSI code page: the copy beside it, found by its whole path.
// This executable stands in a folder whose errors32.DLL lacks a required entry point, as does
// the copy in the module folder's parent: a service bound from either place writes no log.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ScriptHost.h"
#include "SystemLoader.h"
#include "qp6Intf.h"

namespace {

namespace fs = std::filesystem;

fs::path FromUtf8(const char* utf8) {
  return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8)));
}

// The module's file loaded by its whole path, as a host does, and its two entry points used here.
class LoadedModule {
 public:
  explicit LoadedModule(const fs::path& file) {
#if defined(_WIN32)
    // A path longer than the ordinary limit in its extended form, which takes backslashes only.
    std::wstring path = fs::path(file).make_preferred().wstring();
    if (path.size() >= MAX_PATH) path = LR"(\\?\)" + path;
    handle_ = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
#else
    handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
    getServer = reinterpret_cast<tGetQP6Interface>(Symbol("GetQP6ServerInterface"));
    done = reinterpret_cast<tDONEDLL>(Symbol("DONEDLL"));
  }
  ~LoadedModule() {
    if (handle_ == nullptr) return;
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(handle_));
#else
    dlclose(handle_);
#endif
  }
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  tGetQP6Interface getServer = nullptr;
  tDONEDLL done = nullptr;

 private:
  void* Symbol(const char* name) const {
    if (handle_ == nullptr) return nullptr;
#if defined(_WIN32)
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
#else
    return dlsym(handle_, name);
#endif
  }
  void* handle_ = nullptr;
};

struct PlaceCase {
  const char* name;
  const char* folder;  // the module's folder below the test's own, as UTF-8
};
std::ostream& operator<<(std::ostream& out, const PlaceCase& c) { return out << c.name; }

class ModulePlaces : public ::testing::TestWithParam<PlaceCase> {
 protected:
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  const fs::path root_ =
      fs::temp_directory_path() /
      ("zolodlv-places-" +
       std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
};

TEST_P(ModulePlaces, TheServiceBesideTheModuleWritesItsLog) {
  const fs::path folder = root_ / FromUtf8(GetParam().folder);
  fs::create_directories(folder);
  const fs::path module = folder / FromUtf8(ZOLODLV_MODULE_NAME);
  fs::copy_file(FromUtf8(ZOLODLV_MODULE_PATH), module);
  fs::copy_file(FromUtf8(ERRORS32_PATH), folder / "errors32.DLL");
  fs::copy_file(FromUtf8(ERRORS32_DECOY_PATH), folder.parent_path() / "errors32.DLL");
  const fs::path log = root_ / "zolo.log";

  hostsim::ScriptHost host;
  host.intSysParams["#SYS#CheckDBVersion"] = 89;
  host.strParams[0] = log.string();
  {
    LoadedModule loaded(module);
    ASSERT_NE(loaded.getServer, nullptr) << "the copy of the module did not load";
    std::int32_t version = 22;
    IQP6Unknown* server = nullptr;
    ASSERT_EQ(loaded.getServer(&version, &host, 1, &server), 0);
    server->Release();  // the object logs its end and stops its log thread
    loaded.done();
  }
  std::ifstream in(log, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find(" Destroy"), std::string::npos)
      << "no log: the service was not the one beside the module\n"
      << text.str();
}

// The long folder's path passes 255 characters, its parent's does not; the wide one is named
// in characters that no ANSI code page holds all of.
INSTANTIATE_TEST_SUITE_P(
    Folders, ModulePlaces,
    ::testing::Values(PlaceCase{"LongPath",
                                "long/"
                                "llllllllllllllllllllllllllllllllllllllllllllllllll"
                                "llllllllllllllllllllllllllllllllllllllllllllllllll"
                                "llllllllllllllllllllllllllllllllllllllllllllllllll"
                                "llllllllllllllllllllllllllllllllllllllllllllllllll"
                                "llllllllllllllllllllllllllllllllllllllllllllllllll"},
                      PlaceCase{"OutsideTheCodePage", "wide/Папка-폴더-夹"}),
    [](const ::testing::TestParamInfo<PlaceCase>& param) { return std::string(param.param.name); });

}  // namespace
