// DONEDLL while the host still holds an object, for a module installed where its ANSI file name
// cannot name it: a folder with Cyrillic letters (outside the ANSI code page of the test's
// system), or a path longer than the 255 characters GetModuleFileNameA reports. The host's
// unload must leave the module's code in place for the object it holds.
#include <filesystem>
#include <string>

#include "BoundaryHost.h"
#include "SystemLoader.h"

namespace boundary {
namespace {

namespace fs = std::filesystem;

#if defined(_WIN32)
using Library = HMODULE;
Library LoadByPath(const fs::path& file) { return ::LoadLibraryW(file.wstring().c_str()); }
void* Symbol(Library library, const char* name) {
  return reinterpret_cast<void*>(::GetProcAddress(library, name));
}
void Unload(Library library) { ::FreeLibrary(library); }
bool Mapped(const fs::path& file) { return ::GetModuleHandleW(file.wstring().c_str()) != nullptr; }
// The build's own copy lies beside this executable.
fs::path BuiltModule() {
  wchar_t self[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  return fs::path(self).parent_path() / fs::path(ModulePath()).filename();
}
#else
using Library = void*;
Library LoadByPath(const fs::path& file) { return ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL); }
void* Symbol(Library library, const char* name) { return ::dlsym(library, name); }
void Unload(Library library) { ::dlclose(library); }
bool Mapped(const fs::path& file) {
  void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) ::dlclose(handle);
  return handle != nullptr;
}
fs::path BuiltModule() { return ModulePath(); }
#endif

struct Place {
  const char* name;
  fs::path folder;  // below the test's scratch folder
};

void PrintTo(const Place& place, std::ostream* out) { *out << place.name; }

fs::path LongFolder() {
  fs::path folder;
  for (int i = 0; i < 6; ++i) folder /= std::string(48, static_cast<char>('a' + i));
  return folder;
}

class PinningTest : public BoundaryTest, public ::testing::WithParamInterface<Place> {
 protected:
  void TearDown() override {
    BoundaryTest::TearDown();
    std::error_code ignored;
    fs::remove_all(root_, ignored);  // a pinned file stays; the folder goes where it can
  }

  // The built module copied into `folder`, under its own file name.
  fs::path Install(const fs::path& folder) {
    const fs::path target = root_ / folder;
    fs::create_directories(target);
    const fs::path file = target / BuiltModule().filename();
    fs::copy_file(BuiltModule(), file, fs::copy_options::overwrite_existing);
    return file;
  }

 private:
  fs::path root_ = fs::temp_directory_path() /
                   ("zolodlv-pinning-" +
                    std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
};

TEST_P(PinningTest, AnObjectHeldAcrossTheUnloadKeepsItsCode) {
  const fs::path file = Install(GetParam().folder);
  ASSERT_GT(file.u16string().size(), 0u);
  Library library = LoadByPath(file);
  ASSERT_NE(library, nullptr) << "cannot load the copy at " << file.string();
  auto getServer = reinterpret_cast<tGetQP6Interface>(Symbol(library, "GetQP6ServerInterface"));
  auto doneDll = reinterpret_cast<tDONEDLL>(Symbol(library, "DONEDLL"));
  ASSERT_TRUE(getServer != nullptr && doneDll != nullptr);

  IQP6Unknown* object = nullptr;
  std::int32_t version = 22;
  ASSERT_EQ(getServer(&version, &host, 7, &object), 0);
  ASSERT_TRUE(object != nullptr);
  auto held = qp6::Ref<iQP6ServerInterface>::Adopt(static_cast<iQP6ServerInterface*>(object));
  doneDll();
  Unload(library);

  if (!Mapped(file)) {
    static_cast<void>(held.detach());  // its code is gone: releasing would crash the test
    FAIL() << "the module was unloaded while the host still held an object";
  }
  char16_t format[32] = {};
  held->GetErrorMessageFormat(5, format, 31);
  EXPECT_EQ(std::u16string(format), u"Exception \"%s\"");
  EXPECT_EQ(held.detach()->Release(), 0) << "the object goes with its last reference";
}

INSTANTIATE_TEST_SUITE_P(
    Places, PinningTest,
    ::testing::Values(Place{"Cyrillic", fs::path(u8"\u043c\u043e\u0434\u0443\u043b\u044c")},
                      Place{"LongerThan255", LongFolder()}),
    CaseName<Place>);

}  // namespace
}  // namespace boundary
