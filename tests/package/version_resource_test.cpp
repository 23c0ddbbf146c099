// The version Windows shows in zolodlv.dll's properties is the version the module tells the
// host, and the file names itself as the package ships it, its vendor and its copyright.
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

class VersionResource : public ::testing::Test {
 protected:
  void SetUp() override {
    const DWORD size = ::GetFileVersionInfoSizeW(kModule, nullptr);
    ASSERT_GT(size, 0u) << "zolodlv.dll has no version resource";
    data_.resize(size);
    ASSERT_TRUE(::GetFileVersionInfoW(kModule, 0, size, data_.data()));
  }

  const VS_FIXEDFILEINFO* Fixed() {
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

TEST_F(VersionResource, NumbersAreTheVersionTheHostIsTold) {
  const HostReport report = ReportToTheHost();
  const VS_FIXEDFILEINFO* fixed = Fixed();
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), report.version);
  EXPECT_EQ(fixed->dwFileVersionMS, fixed->dwProductVersionMS);
  EXPECT_EQ(fixed->dwFileVersionLS, fixed->dwProductVersionLS);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));

  const std::string fileVersion = Text(L"FileVersion");
  EXPECT_EQ(fileVersion, ZOLODLV_PROJECT_VERSION) << "the version of project()";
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

}  // namespace
