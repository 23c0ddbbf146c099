/*
 * Answers the host programs' questions about arguments and paths through the wide Windows calls,
 * converting at the edges. Arguments leave as UTF-8. Path text leaves in the ANSI code page, with
 * short names as the way out when a character does not fit.
 */
#include <windows.h>
// After windows.h:
#include <shellapi.h>

#include <algorithm>
#include <optional>

#include "HostSystem.h"
#include "WideText.h"

namespace hostsim::os {

std::wstring Utf16(const std::string& utf8) {
  // The system call rejects a length of zero, so empty text is answered without it.
  if (utf8.empty()) return {};
  // The first call only measures and the second fills. With an explicit input length no
  // terminating zero is counted.
  const int size =
      ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(std::max(size, 0)), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(std::max(size, 0)), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size,
                        nullptr, nullptr);
  return utf8;
}

namespace {

namespace fs = std::filesystem;

// The text in the ANSI code page; nullopt when the code page lacks one of its characters. A
// UTF-8 code page holds every character and takes no flags.
std::optional<std::string> InAnsiCodePage(const std::wstring& text) {
  // A conversion of nothing returns 0, which the size test below would take for a failure.
  if (text.empty()) return std::string();
  const bool utf8Page = ::GetACP() == CP_UTF8;
  // Without this flag a character may be replaced by a similar one without lossy being set, and
  // the text would name a different file.
  const DWORD flags = utf8Page ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL lossy = FALSE;
  // For a UTF-8 code page the call fails unless this pointer is null.
  BOOL* defaulted = utf8Page ? nullptr : &lossy;
  const int size = ::WideCharToMultiByte(CP_ACP, flags, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, defaulted);
  if (size <= 0 || lossy) return std::nullopt;
  std::string ansi(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_ACP, flags, text.data(), static_cast<int>(text.size()), ansi.data(),
                        size, nullptr, nullptr);
  return ansi;
}

// The short form of an existing path; empty when it has none.
std::wstring ShortPath(const std::wstring& path) {
  std::vector<wchar_t> shortName(MAX_PATH);
  DWORD length =
      ::GetShortPathNameW(path.c_str(), shortName.data(), static_cast<DWORD>(shortName.size()));
  // On success the length excludes the terminating zero; when the buffer is too small it is the
  // size needed, zero included. So a length equal to or above the buffer size means try again.
  if (length >= shortName.size()) {
    shortName.resize(length + 1);
    length =
        ::GetShortPathNameW(path.c_str(), shortName.data(), static_cast<DWORD>(shortName.size()));
  }
  if (length == 0 || length >= shortName.size()) return {};
  return std::wstring(shortName.data(), length);
}

}  // namespace

std::vector<std::string> Arguments(int, char**) {
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return {};
  std::vector<std::string> args;
  // Starts at 1 to leave out the program's name. The whole array is one block, hence the single
  // LocalFree.
  for (int i = 1; i < count; ++i) args.push_back(Utf8(wide[i]));
  ::LocalFree(wide);
  return args;
}

fs::path ExecutablePath(const char* argv0) {
  std::vector<wchar_t> name(MAX_PATH);
  while (true) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return fs::path(argv0 != nullptr ? argv0 : "");
    // A path that does not fit is cut and the buffer size is returned, so only a smaller length
    // proves it complete. Otherwise the buffer doubles, from 260 to 520 and so on.
    if (length < name.size()) return fs::path(std::wstring(name.data(), length));
    name.resize(name.size() * 2);
  }
}

const char* ModuleFileName() { return "zolodlv.dll"; }

std::string HostText(const fs::path& file, const std::string&) {
  if (auto whole = InAnsiCodePage(file.wstring())) return *whole;
  // Reached only when the full path has a character outside the code page.
  if (const std::wstring shortFile = ShortPath(file.wstring()); !shortFile.empty()) {
    if (auto text = InAnsiCodePage(shortFile)) return *text;
  }
  // The file may not exist yet: its folder does, and has a short name.
  const std::wstring shortFolder = ShortPath(file.parent_path().wstring());
  // A bare file name has an empty parent path, so it ends here with an empty answer.
  if (shortFolder.empty()) return {};
  const auto folder = InAnsiCodePage(shortFolder);
  const auto name = InAnsiCodePage(file.filename().wstring());
  // The file's own name gets no short form here, so it must fit the code page by itself.
  if (!folder || !name) return {};
  return *folder + "\\" + *name;
}

}  // namespace hostsim::os
