// The version Windows shows in zolodlv.dll's properties is the version the module tells the
// host, and the file names itself as the package ships it, its vendor and its copyright. The
// site check carries the same version, and a manifest that has Windows run it as the program
// it is (no elevation, no file virtualisation, no compatibility mode).
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "SystemLoader.h"
#include "qp6Intf.h"

namespace {

constexpr wchar_t kModule[] = L"zolodlv.dll";

// The module's own report through INITDLL, as the host reads it.
struct HostReport {
  std::uint16_t version = 0;
  std::string description;
};

HostReport ReportToTheHost() {
  HostReport report;
  HMODULE module = ::LoadLibraryW(kModule);
  if (module == nullptr) {
    ADD_FAILURE() << "cannot load zolodlv.dll: Windows error " << ::GetLastError();
    return report;
  }
  auto initDll =
      reinterpret_cast<tINITDLL>(reinterpret_cast<void*>(::GetProcAddress(module, "INITDLL")));
  tDLLInfo info{};
  std::int32_t error = 0;
  EXPECT_TRUE(initDll != nullptr && initDll(0, 0, 3, 0, &info, &error) != qp6False);
  report.version = info.DLLVersion;
  report.description.assign(info.Description.Chars, info.Description.Length);
  ::FreeLibrary(module);
  return report;
}

// A program beside this test (bin/), by its full path.
std::wstring Beside(const wchar_t* name) {
  std::wstring path(MAX_PATH, L'\0');
  path.resize(::GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
  return path.substr(0, path.find_last_of(L'\\') + 1) + name;
}

// The version resource of one file.
class VersionInfo {
 public:
  explicit VersionInfo(const std::wstring& file) {
    const DWORD size = ::GetFileVersionInfoSizeW(file.c_str(), nullptr);
    data_.resize(size);
    if (size == 0 || !::GetFileVersionInfoW(file.c_str(), 0, size, data_.data())) data_.clear();
  }

  bool Present() const { return !data_.empty(); }

  const VS_FIXEDFILEINFO* Fixed() {
    if (data_.empty()) return nullptr;
    void* value = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(data_.data(), L"\\", &value, &length) ||
        length < sizeof(VS_FIXEDFILEINFO)) {
      return nullptr;
    }
    return static_cast<const VS_FIXEDFILEINFO*>(value);
  }

  // A text of the string table for U.S. English, Unicode, as ASCII; empty when it is missing.
  std::string Text(const std::wstring& name) {
    if (data_.empty()) return {};
    void* value = nullptr;
    UINT length = 0;
    const std::wstring path = L"\\StringFileInfo\\040904B0\\" + name;
    if (!::VerQueryValueW(data_.data(), path.c_str(), &value, &length)) return {};
    std::string text;
    for (const wchar_t* c = static_cast<const wchar_t*>(value); *c != 0; ++c) {
      text.push_back(static_cast<char>(*c));
    }
    return text;
  }

 private:
  std::vector<unsigned char> data_;
};

class VersionResource : public ::testing::Test, public VersionInfo {
 protected:
  VersionResource() : VersionInfo(kModule) {}
  void SetUp() override { ASSERT_TRUE(Present()) << "zolodlv.dll has no version resource"; }
};

TEST_F(VersionResource, NumbersAreTheVersionTheHostIsTold) {
  const HostReport report = ReportToTheHost();
  const VS_FIXEDFILEINFO* fixed = Fixed();
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), report.version);
  EXPECT_EQ(fixed->dwFileVersionMS, fixed->dwProductVersionMS);
  EXPECT_EQ(fixed->dwFileVersionLS, fixed->dwProductVersionLS);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
  // A build that is no release is marked so.
  EXPECT_EQ((fixed->dwFileFlags & VS_FF_PRERELEASE) != 0, ZOLODLV_EXPECTED_PRERELEASE != 0);

  const std::string fileVersion = Text(L"FileVersion");
  EXPECT_EQ(fileVersion, ZOLODLV_EXPECTED_VERSION) << "the version of cmake/BuildVersion.cmake";
  EXPECT_EQ(fileVersion.substr(0, fileVersion.find('.')), std::to_string(report.version));
  EXPECT_EQ(Text(L"ProductVersion"), fileVersion);
  const std::string numbers = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                              std::to_string(LOWORD(fixed->dwFileVersionMS));
  EXPECT_EQ(fileVersion.substr(0, numbers.size()), numbers);
  std::cout << "zolodlv.dll: FileVersion " << fileVersion << " (" << HIWORD(fixed->dwFileVersionMS)
            << "." << LOWORD(fixed->dwFileVersionMS) << "." << HIWORD(fixed->dwFileVersionLS) << "."
            << LOWORD(fixed->dwFileVersionLS) << "), INITDLL reports DLLVersion " << report.version
            << "\n";
}

TEST_F(VersionResource, NamesAndDescription) {
  EXPECT_EQ(Text(L"OriginalFilename"), "zolodlv.dll");
  EXPECT_EQ(Text(L"InternalName"), "zolodlv");
  EXPECT_EQ(Text(L"ProductName"), "zolodlv");
  EXPECT_EQ(Text(L"FileDescription"), ReportToTheHost().description);
}

// What a site's IT reads to tell who made the file and under what terms.
TEST_F(VersionResource, VendorAndCopyright) {
  EXPECT_EQ(Text(L"CompanyName"), ZOLODLV_EXPECTED_COMPANY_NAME);
  const std::string copyright = Text(L"LegalCopyright");
  EXPECT_EQ(copyright, ZOLODLV_EXPECTED_LEGAL_COPYRIGHT);
  EXPECT_NE(copyright.find(ZOLODLV_EXPECTED_COMPANY_NAME), std::string::npos) << copyright;
  EXPECT_NE(copyright.find("Apache License 2.0"), std::string::npos) << copyright;
  // Whom to ask, from the same place as the installer's and the documents' contacts.
  EXPECT_EQ(Text(L"Comments"), ZOLODLV_EXPECTED_COMMENTS);
}

// The check is versioned as the DLL it ships with, so that Windows Installer and a site's IT
// see one version for the package.
TEST(CheckResources, VersionIsTheDlls) {
  VersionInfo dll(kModule);
  VersionInfo check(Beside(L"zolodlv-check.exe"));
  ASSERT_TRUE(check.Present()) << "zolodlv-check.exe has no version resource";
  const VS_FIXEDFILEINFO* dllFixed = dll.Fixed();
  const VS_FIXEDFILEINFO* checkFixed = check.Fixed();
  ASSERT_NE(dllFixed, nullptr);
  ASSERT_NE(checkFixed, nullptr);
  EXPECT_EQ(checkFixed->dwFileVersionMS, dllFixed->dwFileVersionMS);
  EXPECT_EQ(checkFixed->dwFileVersionLS, dllFixed->dwFileVersionLS);
  EXPECT_EQ(checkFixed->dwFileFlags, dllFixed->dwFileFlags);
  EXPECT_EQ(checkFixed->dwFileType, static_cast<DWORD>(VFT_APP));
  EXPECT_EQ(check.Text(L"FileVersion"), dll.Text(L"FileVersion"));
  EXPECT_EQ(check.Text(L"OriginalFilename"), "zolodlv-check.exe");
  EXPECT_EQ(check.Text(L"CompanyName"), ZOLODLV_EXPECTED_COMPANY_NAME);
}

TEST(CheckResources, ManifestRunsItAsInvokerOnTheSupportedWindows) {
  const std::wstring path = Beside(L"zolodlv-check.exe");
  HMODULE image = ::LoadLibraryExW(path.c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(image, nullptr) << "cannot open zolodlv-check.exe: " << ::GetLastError();
  HRSRC found = ::FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  std::string manifest;
  if (found != nullptr) {
    const char* bytes = static_cast<const char*>(::LockResource(::LoadResource(image, found)));
    if (bytes != nullptr) manifest.assign(bytes, ::SizeofResource(image, found));
  }
  ::FreeLibrary(image);
  ASSERT_FALSE(manifest.empty()) << "zolodlv-check.exe has no application manifest";
  for (const char* needed : {"level=\"asInvoker\"", "<ws2:longPathAware>true</ws2:longPathAware>",
                             "{e2011457-1546-43c5-a5fe-008deee3d3f0}",     // Windows Vista
                             "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}) {  // Windows 10 and 11
    EXPECT_NE(manifest.find(needed), std::string::npos) << needed << " is not in\n" << manifest;
  }
}

}  // namespace
