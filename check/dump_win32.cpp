// The Windows side of Dump.h: a minidump with every thread's stack and state, written by the
// system's own dbghelp.dll, loaded by its full path.
#include <windows.h>
// After windows.h:
#include <dbghelp.h>

#include <string>

#include "Dump.h"
#include "WideText.h"

namespace check::sys {
namespace {

using WriteDumpProc = BOOL(WINAPI*)(HANDLE, DWORD, HANDLE, MINIDUMP_TYPE,
                                    PMINIDUMP_EXCEPTION_INFORMATION,
                                    PMINIDUMP_USER_STREAM_INFORMATION,
                                    PMINIDUMP_CALLBACK_INFORMATION);

// dbghelp.dll of the system folder: never one that a search would find first.
HMODULE SystemDbgHelp() {
  wchar_t system[MAX_PATH] = {};
  const UINT n = ::GetSystemDirectoryW(system, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return nullptr;
  return ::LoadLibraryExW((std::wstring(system) + L"\\dbghelp.dll").c_str(), nullptr, 0);
}

std::string WindowsError(const char* what) {
  return std::string(what) + " failed with Windows error " + std::to_string(::GetLastError());
}

}  // namespace

bool WriteDump(void* process, unsigned long processId, const std::string& file,
               std::string* problem, void* exception) {
  HMODULE dbghelp = SystemDbgHelp();
  if (dbghelp == nullptr) {
    *problem = "no minidump: " + WindowsError("loading the system's dbghelp.dll");
    return false;
  }
  auto write = reinterpret_cast<WriteDumpProc>(
      reinterpret_cast<void*>(::GetProcAddress(dbghelp, "MiniDumpWriteDump")));
  const std::wstring path = hostsim::os::Utf16(file);
  HANDLE out = write == nullptr ? INVALID_HANDLE_VALUE
                                : ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr,
                                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  bool written = false;
  if (write == nullptr) {
    *problem = "no minidump: the system's dbghelp.dll has no MiniDumpWriteDump";
  } else if (out == INVALID_HANDLE_VALUE) {
    *problem = "no minidump: " + WindowsError(("creating " + file).c_str());
  } else {
    // The threads' stacks (every minidump holds them) with their states and times.
    const auto type = static_cast<MINIDUMP_TYPE>(MiniDumpWithThreadInfo | MiniDumpWithUnloadedModules);
    MINIDUMP_EXCEPTION_INFORMATION crash{::GetCurrentThreadId(),
                                         static_cast<EXCEPTION_POINTERS*>(exception), FALSE};
    written = write(static_cast<HANDLE>(process), processId, out, type,
                    exception != nullptr ? &crash : nullptr, nullptr, nullptr) != FALSE;
    if (!written) *problem = "no minidump: " + WindowsError("MiniDumpWriteDump");
    ::CloseHandle(out);
    if (!written) ::DeleteFileW(path.c_str());
  }
  ::FreeLibrary(dbghelp);
  return written;
}

}  // namespace check::sys
