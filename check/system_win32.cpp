// The Windows side of System.h: Win32 calls only.
#include <windows.h>
// After windows.h:
#include <bcrypt.h>
#include <objbase.h>
#include <softpub.h>
#include <tlhelp32.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Dump.h"
#include "HostSystem.h"
#include "System.h"
#include "WideText.h"

namespace check::sys {
namespace {

using hostsim::os::Utf16;
using hostsim::os::Utf8;

// Zero-padded to eight digits, so 5 gives "0x00000005". That is ten characters and a terminator,
// which the buffer of 16 holds.
std::string Hex(unsigned long value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", value);
  return text;
}

// The system's own text for an error code, or an empty string when it has none. Signature relies
// on the empty result to fall back to TrustErrorName. Callers pass GetLastError() straight in,
// before another call can change it.
std::string MessageText(unsigned long code) {
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address in the pointer,
  // hence the cast of the pointer's address; LocalFree must release it. IGNORE_INSERTS is needed
  // because no arguments are passed for inserts such as %1.
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = n > 0 && text != nullptr ? std::wstring(text, n) : std::wstring();
  if (text != nullptr) LocalFree(text);
  // System messages end in a full stop and a line break. They are cut so that callers can put the
  // text in parentheses or add to it: "Access is denied.\r\n" becomes "Access is denied".
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                              message.back() == L' ' || message.back() == L'.')) {
    message.pop_back();
  }
  return Utf8(message);
}

// One argument quoted as CommandLineToArgvW reads it back.
std::wstring Quoted(const std::wstring& arg) {
  std::wstring out = L"\"";
  std::size_t slashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++slashes;
      continue;
    }
    // Backslashes are held back until the next character is known, because they are special only
    // before a quote. There each one is doubled and one more escapes the quote: a\"b holds one
    // backslash, so three are written and the result is "a\\\"b". Before any other character they
    // go out unchanged.
    out.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
    slashes = 0;
    out.push_back(c);
  }
  out.append(slashes * 2, L'\\');
  return out + L"\"";
}

const char* ExceptionName(unsigned long code) {
  switch (code) {
    case 0xC0000005:
      return "access violation";
    case 0xC00000FD:
      return "stack overflow";
    case 0xC0000094:
      return "integer division by zero";
    case 0xC000001D:
      return "illegal instruction";
    case 0xC0000409:
      return "stack buffer overrun";
    case 0xC0000374:
      return "heap corruption";
    case 0xE06D7363:
      return "C++ exception";
    default:
      return "exception";
  }
}

// Atomic because the console's handler thread sets it while the thread in RunSelf polls it.
// Nothing here sets it back to false, so after one Ctrl-C each later RunSelf stops its process
// too, unless that process ends within the first wait.
std::atomic<bool> interrupted{false};

// Runs on a thread of its own that the system starts for the console's event.
BOOL WINAPI NoteControl(DWORD event) {
  // FALSE hands other events, such as closing the console window, to the next handler, so they
  // keep their usual effect.
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  interrupted = true;
  return TRUE;
}

// Returning TRUE marks the event as handled, which keeps the default handler from ending the
// process. Unlike NoteControl it records nothing.
BOOL WINAPI IgnoreControl(DWORD event) {
  return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? TRUE : FALSE;
}

std::wstring SystemFolder(UINT(WINAPI* get)(LPWSTR, UINT)) {
  wchar_t folder[MAX_PATH] = {};
  // These functions return the length without the terminator when the path fits, and the size they
  // need when it does not. A result of MAX_PATH or more therefore means the buffer was not filled,
  // and the caller gets an empty string.
  const UINT n = get(folder, MAX_PATH);
  return n > 0 && n < MAX_PATH ? std::wstring(folder, n) : std::wstring();
}

// The message with the file's path in place of its first insert ("%1 is not a valid Win32
// application"), which FormatMessage leaves as it is when inserts are ignored.
std::string WithPath(std::string message, const std::string& path) {
  const std::size_t at = message.find("%1");
  if (at != std::string::npos) message.replace(at, 2, path);
  return message;
}

// Ends the process after its minidump is written beside the report.
void EndHung(const PROCESS_INFORMATION& process, const std::string& dumpFile, ChildEnd& end) {
  std::string problem;
  // The dump needs the process still alive, so it comes before TerminateProcess. A failed dump
  // only adds its reason to the description, so the caller must have set that text first.
  if (!dumpFile.empty() && WriteDump(process.hProcess, process.dwProcessId, dumpFile, &problem)) {
    end.dumpFile = dumpFile;
  } else if (!problem.empty()) {
    end.description += " (" + problem + ")";
  }
  TerminateProcess(process.hProcess, 1);
  // TerminateProcess only starts the ending. After this wait the process is gone and its exit code
  // is final.
  WaitForSingleObject(process.hProcess, INFINITE);
}

// Where the group's process writes its minidump when it crashes; empty: none.
std::string crashDump;

// A dump written from inside a crashed process may fail (a broken heap, no stack left); the
// process ends with its code whatever comes of it.
LONG WINAPI EndWithCode(EXCEPTION_POINTERS* info) {
  std::string ignored;
  if (!crashDump.empty()) {
    WriteDump(GetCurrentProcess(), GetCurrentProcessId(), crashDump, &ignored, info);
  }
  // The exception code becomes the exit code, and that is how RunSelf in the starting process
  // learns what happened: an access violation arrives there as 0xC0000005 and gets its name from
  // ExceptionName.
  TerminateProcess(GetCurrentProcess(), info->ExceptionRecord->ExceptionCode);
  return EXCEPTION_EXECUTE_HANDLER;
}

std::string FileVersion(const std::wstring& path) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size == 0) return "none (" + MessageText(GetLastError()) + ")";
  std::vector<unsigned char> data(size);
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  // The query for "\\" returns the fixed version block. The pointer it yields leads into the data
  // buffer, so it needs no release but is valid only as long as that vector lives.
  if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data()) ||
      !VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length) ||
      info == nullptr) {
    return "none";
  }
  // Each 32-bit half packs two 16-bit numbers, the higher first: 0x000A0002 in the upper half
  // gives "10.2".
  return std::to_string(HIWORD(info->dwFileVersionMS)) + "." +
         std::to_string(LOWORD(info->dwFileVersionMS)) + "." +
         std::to_string(HIWORD(info->dwFileVersionLS)) + "." +
         std::to_string(LOWORD(info->dwFileVersionLS));
}

std::string Sha256(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "unreadable (" + MessageText(GetLastError()) + ")";
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  // This text stays as the result when a step of the hashing fails; only a finished digest
  // replaces it.
  std::string result = "not computed";
  if (BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) == 0 &&
      BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) == 0) {
    std::vector<unsigned char> chunk(1 << 16);
    DWORD n = 0;
    // The file goes through in pieces of 65536 bytes, so its size does not matter for memory. At
    // the end of the file ReadFile succeeds with a count of 0, which ends the loop.
    while (ReadFile(file, chunk.data(), static_cast<DWORD>(chunk.size()), &n, nullptr) && n > 0) {
      BCryptHashData(hash, chunk.data(), n, 0);
    }
    unsigned char digest[32];
    if (BCryptFinishHash(hash, digest, sizeof digest, 0) == 0) {
      result.clear();
      for (unsigned char byte : digest) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", byte);
        result += two;
      }
    }
  }
  // The hash belongs to the algorithm provider, so it is destroyed before the provider is closed.
  if (hash != nullptr) BCryptDestroyHash(hash);
  if (algorithm != nullptr) BCryptCloseAlgorithmProvider(algorithm, 0);
  CloseHandle(file);
  return result;
}

// The names of the verdicts a system may have no message text for.
std::string TrustErrorName(unsigned long code) {
  switch (code) {
    case 0x80096010:
      return "the file does not match its signature (TRUST_E_BAD_DIGEST)";
    case 0x800B0109:
      return "the certificate chain ends in an untrusted root (CERT_E_UNTRUSTEDROOT)";
    case 0x800B0101:
      return "the certificate has expired (CERT_E_EXPIRED)";
    case 0x80096004:
      return "the certificate's signature is not valid (TRUST_E_CERT_SIGNATURE)";
    case 0x800B010A:
      return "the certificate chain is incomplete (CERT_E_CHAINING)";
    default:
      return "WinVerifyTrust refused the signature";
  }
}

// WinVerifyTrust on the file, with no network and no revocation check: the signer's name and
// whether Windows trusts the signature.
std::string Signature(const std::wstring& path) {
  WINTRUST_FILE_INFO file{};
  file.cbStruct = sizeof file;
  file.pcwszFilePath = path.c_str();
  WINTRUST_DATA data{};
  data.cbStruct = sizeof data;
  data.dwUIChoice = WTD_UI_NONE;
  data.fdwRevocationChecks = WTD_REVOKE_NONE;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &file;
  // VERIFY keeps the provider's state open in hWVTStateData, where the signer's certificate is
  // read below. The second call with CLOSE releases it and must come after that reading.
  data.dwStateAction = WTD_STATEACTION_VERIFY;
  data.dwProvFlags = WTD_CACHE_ONLY_URL_RETRIEVAL;
  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  // The verdict is kept from this call, as the closing call returns a status of its own.
  // INVALID_HANDLE_VALUE as the window tells WinVerifyTrust that no user is there to be asked.
  const LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  std::string signer;
  if (CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(data.hWVTStateData)) {
    CRYPT_PROVIDER_SGNR* sgnr = WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0);
    CRYPT_PROVIDER_CERT* cert = sgnr != nullptr ? WTHelperGetProvCertFromChain(sgnr, 0) : nullptr;
    if (cert != nullptr && cert->pCert != nullptr) {
      wchar_t name[256] = {};
      CertGetNameStringW(cert->pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name, 256);
      signer = Utf8(name);
    }
  }
  data.dwStateAction = WTD_STATEACTION_CLOSE;
  WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  const auto code = static_cast<unsigned long>(status);
  if (status == 0) return "signed by " + signer + ", trusted";
  // These three codes are reported as a plain "unsigned". Every other failure gives the reason,
  // the code and, when it could be read, the signer's name.
  if (code == 0x800B0100 || code == 0x800B0003 || code == 0x800B0001) return "unsigned";
  std::string why = MessageText(code);
  if (why.empty()) why = TrustErrorName(code);
  return "invalid: " + why + " (" + Hex(code) + ")" +
         (signer.empty() ? std::string() : ", signed by " + signer);
}

// Gives an empty string when the value is missing, is not a plain string or does not fit the 256
// characters. The size passed is in bytes, not characters.
std::string RegistryText(const wchar_t* key, const wchar_t* name) {
  wchar_t value[256] = {};
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key, name, RRF_RT_REG_SZ, nullptr, value, &size) != 0) {
    return {};
  }
  return Utf8(value);
}

std::string WindowsVersion() {
  using RtlGetVersionProc = LONG(WINAPI*)(OSVERSIONINFOW*);
  // ntdll is mapped in every Windows process, so a handle lookup is enough. RtlGetVersion gives
  // the real version, where GetVersionEx answers according to the program's manifest.
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  auto rtlGetVersion = reinterpret_cast<RtlGetVersionProc>(
      reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  std::string text = "unknown";
  if (rtlGetVersion != nullptr && rtlGetVersion(&info) == 0) {
    text = std::to_string(info.dwMajorVersion) + "." + std::to_string(info.dwMinorVersion) +
           " build " + std::to_string(info.dwBuildNumber);
  }
  const wchar_t* current = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
  const std::string product = RegistryText(current, L"ProductName");
  const std::string display = RegistryText(current, L"DisplayVersion");
  // The registry names go in front of the number, as in "Windows 10 Pro 22H2, 10.0 build 19045".
  // Without a product name the number, or "unknown", stands alone.
  if (!product.empty()) text = product + (display.empty() ? "" : " " + display) + ", " + text;
  return text;
}

std::string Bitness() {
  BOOL wow64 = FALSE;
  // Windows sets the flag only for a 32-bit process on 64-bit Windows. Both answers take a 32-bit
  // build for granted, as do ModuleKind and the header check in ExportedNames.
  IsWow64Process(GetCurrentProcess(), &wow64);
  return wow64 ? "32-bit process on 64-bit Windows (WOW64)" : "32-bit process on 32-bit Windows";
}

std::string UserLocale() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  if (GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) == 0) return "unknown";
  return Utf8(name);
}

std::string MsxmlVersion() {
  wchar_t system[MAX_PATH] = {};
  const UINT n = GetSystemDirectoryW(system, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return "unknown";
  const std::wstring path = std::wstring(system) + L"\\msxml6.dll";
  return FileVersion(path) + " (" + Utf8(path) + ")";
}

// The names in the export table of a library mapped as an image resource: headers and
// sections at their places, and none of its code run. Windows has read the headers to map the
// file; every address beyond them is checked against the image's size, so a damaged export
// table gives a problem, not a crash.
bool ExportedNames(HMODULE mapped, std::vector<std::string>* names, std::string* problem) {
  // A handle of a library loaded as data has its low bits set; the image starts below them.
  const auto* base = reinterpret_cast<const unsigned char*>(reinterpret_cast<ULONG_PTR>(mapped) &
                                                            ~static_cast<ULONG_PTR>(3));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew <= 0) {
    *problem = "not a Windows library";
    return false;
  }
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
  if (nt->Signature != IMAGE_NT_SIGNATURE ||
      nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR32_MAGIC) {
    *problem = "not a 32-bit Windows library";
    return false;
  }
  const DWORD size = nt->OptionalHeader.SizeOfImage;
  const IMAGE_DATA_DIRECTORY& entry =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  if (entry.VirtualAddress == 0) return true;  // it exports nothing
  // Tests by subtraction because rva + length could wrap around. With a size of 0x5000, an rva of
  // 0x4FF0 leaves 0x10 bytes, so a length of 0x20 is refused. The first test must stay first,
  // since it keeps size - rva from wrapping.
  auto inImage = [size](DWORD rva, DWORD length) { return rva < size && length <= size - rva; };
  if (!inImage(entry.VirtualAddress, sizeof(IMAGE_EXPORT_DIRECTORY))) {
    *problem = "its export table lies outside the file";
    return false;
  }
  const auto* table = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
  // The count is limited before it is multiplied: 0x40000001 names times 4 bytes would wrap to 4
  // in 32 bits and pass the range check, and the loop would then read far beyond the image.
  if (table->NumberOfNames > size / sizeof(DWORD) ||
      !inImage(table->AddressOfNames, table->NumberOfNames * sizeof(DWORD))) {
    *problem = "its export table lies outside the file";
    return false;
  }
  const auto* nameAddresses = reinterpret_cast<const DWORD*>(base + table->AddressOfNames);
  for (DWORD i = 0; i < table->NumberOfNames; ++i) {
    const DWORD at = nameAddresses[i];
    // A single bad address costs only that name; the others are still listed.
    if (!inImage(at, 1)) continue;
    const auto* name = reinterpret_cast<const char*>(base + at);
    // The length is capped at the image's end, so a name without a terminator cannot lead the read
    // past it.
    names->push_back(std::string(name, strnlen(name, size - at)));
  }
  return true;
}

}  // namespace

std::string FileSha256(const std::string& path) { return Sha256(Utf16(path)); }

LocalTime Now() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  TIME_ZONE_INFORMATION zone{};
  const DWORD which = GetTimeZoneInformation(&zone);
  const bool daylight = which == TIME_ZONE_ID_DAYLIGHT;
  // Windows counts bias as UTC minus local time, and the seasonal part is added to it. For Central
  // European summer time, -60 and -60 make -120, and the changed sign below gives an offset of
  // +120 minutes. A zone without daylight saving uses the base bias alone.
  LONG bias = zone.Bias;  // minutes west of UTC
  if (daylight) bias += zone.DaylightBias;
  if (which == TIME_ZONE_ID_STANDARD) bias += zone.StandardBias;
  LocalTime time;
  time.year = local.wYear;
  time.month = local.wMonth;
  time.day = local.wDay;
  time.hour = local.wHour;
  time.minute = local.wMinute;
  time.second = local.wSecond;
  time.offsetMinutes = static_cast<int>(-bias);
  if (which != TIME_ZONE_ID_INVALID) {
    time.zoneName = Utf8(daylight ? zone.DaylightName : zone.StandardName);
  }
  return time;
}

std::string ComputerName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  // Goes in as the buffer's capacity, terminator included, and comes back as the name's length
  // without it.
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  if (!GetComputerNameW(name, &size)) return "unknown";
  return Utf8(std::wstring(name, size));
}

LibraryFile ExamineLibrary(const std::string& path) {
  LibraryFile library;
  const std::wstring wide = Utf16(path);
  library.found = GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
  if (!library.found) return library;
  library.version = FileVersion(wide);
  // Data only: Windows maps the file as an image and runs none of it, not even its DllMain.
  HMODULE mapped = LoadLibraryExW(wide.c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (mapped == nullptr) {
    // Read before anything else, since a later call could replace the error code.
    const DWORD code = GetLastError();
    library.problem = code == ERROR_BAD_EXE_FORMAT
                          ? std::string("not a Windows library")
                          : "Windows cannot read it as a library: " + MessageText(code);
    return library;
  }
  // The result is not tested because a failure leaves its reason in the problem field. The names
  // are copied into strings, so the mapping can be released right after.
  ExportedNames(mapped, &library.exports, &library.problem);
  FreeLibrary(mapped);
  return library;
}

std::string FullPath(const std::string& path) {
  const std::wstring wide = Utf16(path);
  // Asked without a buffer, the function returns the size with the terminator; the second call
  // returns the length without it. For C:\a that is 5 and then 4, and the resize drops the extra
  // character. On failure the path comes back as it was given.
  const DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::wstring full(n, L'\0');
  const DWORD written = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
  full.resize(written);
  return Utf8(full);
}

std::vector<std::string> TemporaryBases() {
  std::vector<std::string> bases;
  // TMP, TEMP or the user's profile, whether or not the folder is there.
  wchar_t user[MAX_PATH + 1] = {};
  DWORD n = GetTempPathW(MAX_PATH + 1, user);
  if (n > 0 && n <= MAX_PATH) {
    if (n > 3 && user[n - 1] == L'\\') --n;
    bases.push_back(Utf8(std::wstring(user, n)));
  }
  if (const std::wstring windows = SystemFolder(GetSystemWindowsDirectoryW); !windows.empty()) {
    bases.push_back(Utf8(windows + L"\\Temp"));
  }
  return bases;
}

// Must run before RunSelf if Ctrl-C is to be noticed there; without this handler the default one
// ends the process and Interrupted never turns true.
void NoteInterrupts() { SetConsoleCtrlHandler(NoteControl, TRUE); }

bool Interrupted() { return interrupted; }

ChildEnd RunSelf(const std::vector<std::string>& args, const std::string& outputFile,
                 int timeLimitSeconds, const std::string& dumpFile) {
  const std::wstring self = hostsim::os::ExecutablePath(nullptr).wstring();
  // The program's own path comes first, where the started process expects its name, and the
  // arguments follow. CreateProcessW may write into this text, so it is handed over as a
  // modifiable buffer.
  std::wstring commandLine = Quoted(self);
  for (const std::string& arg : args) commandLine += L" " + Quoted(Utf16(arg));
  // The TRUE makes the output handle inheritable. Together with the TRUE for inheritance in
  // CreateProcessW, it lets the child write both its output streams into the one file.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE output = CreateFileW(Utf16(outputFile).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = output;
  startup.hStdError = output;
  PROCESS_INFORMATION process{};
  ChildEnd end;
  if (!CreateProcessW(self.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    end.normalExit = false;
    end.code = GetLastError();
    end.description = "could not start the group's process: " + MessageText(end.code);
    if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
    return end;
  }
  // The child holds its own copy of the handle. With this one closed, the file is no longer held
  // open from here once the child ends.
  if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
  CloseHandle(process.hThread);
  const ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(timeLimitSeconds) * 1000;
  // Waiting in slices of 20 ms lets the loop look at the interrupt flag and the clock in between,
  // while a process that ends is noticed at once.
  while (WaitForSingleObject(process.hProcess, 20) == WAIT_TIMEOUT) {
    if (Interrupted()) {
      TerminateProcess(process.hProcess, 1);
      WaitForSingleObject(process.hProcess, INFINITE);
      end.interrupted = true;
      end.description = "the check was interrupted";
      break;
    }
    if (GetTickCount64() > until) {
      end.timedOut = true;
      // Set before EndHung, which may append the reason for a missing dump to it.
      end.description =
          "no answer within the time limit of " + std::to_string(timeLimitSeconds) + " s";
      EndHung(process, dumpFile, end);
      break;
    }
  }
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  // A process ended from here has the exit code 1 given to TerminateProcess, which says nothing
  // about the group, so it is not reported.
  if (end.timedOut || end.interrupted) return end;
  end.code = code;
  // Codes from 0xC0000000 up are taken for exceptions: 0xC0000005 reads "access violation
  // 0xC0000005", while 3 reads "exit code 3". A process that returns so high a value itself counts
  // as crashed too.
  if (code >= 0xC0000000UL) {
    end.normalExit = false;
    end.description = std::string(ExceptionName(code)) + " " + Hex(code);
  } else {
    end.description = "exit code " + std::to_string(code);
  }
  return end;
}

const char* DumpExtension() { return ".dmp"; }

void PrepareGroupProcess(const std::string& crashDumpFile) {
  // Set before the filter is installed, because EndWithCode reads it at the moment of a crash.
  crashDump = crashDumpFile;
  // Without these flags Windows may show an error box and wait for a click, which would hold the
  // process until RunSelf's time limit.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  SetUnhandledExceptionFilter(EndWithCode);
  // Ctrl-C reaches every process of the console: the check that started this one decides.
  SetConsoleCtrlHandler(IgnoreControl, TRUE);
}

bool LoadForGood(const std::string& path, std::string* error) {
  // The flag makes Windows look for the library's own dependencies in its folder first, and it
  // needs an absolute path to do so. The handle is deliberately not kept or freed; EntryPointOf
  // finds the library again by its path.
  if (LoadLibraryExW(Utf16(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH) != nullptr) {
    return true;
  }
  *error = MessageText(GetLastError());
  return false;
}

void* EntryPointOf(const std::string& path, const char* name) {
  // Finds only a library that is already loaded and adds no reference to it. A null result can
  // mean that the library is not loaded or that it has no such export.
  const HMODULE library = GetModuleHandleW(Utf16(path).c_str());
  if (library == nullptr) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(library, name));
}

bool StillMapped(const std::string& path) {
  // Asking this way adds no reference, so the question itself cannot keep the library mapped.
  return GetModuleHandleW(Utf16(path).c_str()) != nullptr;
}

bool UnloadsLibraries() { return true; }

std::string LoadErrorText(unsigned long code, const std::string& /*loaderMessage*/,
                          const std::string& path) {
  // For code 193 the text reads "Windows error 193: C:\x.dll is not a valid Win32 application".
  return "Windows error " + std::to_string(code) + ": " + WithPath(MessageText(code), path);
}

const char* ModuleKind() { return "a 32-bit Windows DLL (x86)"; }

int ThreadCount() {
  // A thread snapshot covers the whole system whatever process ID is passed, so the loop has to
  // pick out this process's threads. A failure returns -1, which no real count can be.
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  const DWORD self = GetCurrentProcessId();
  int count = 0;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == self) ++count;
    entry.dwSize = sizeof entry;
  }
  CloseHandle(snapshot);
  return count;
}

// The committed private memory of the process, region by region: what Windows reports as its
// private bytes, and what wine, whose process counters leave that figure at 0, gives as well.
std::int64_t MemoryInUse() {
  std::int64_t total = 0;
  MEMORY_BASIC_INFORMATION region{};
  // Walks the address space from 0, each step starting where the last region ended. VirtualQuery
  // fails beyond the highest user address, which ends the loop.
  for (const char* at = nullptr;
       VirtualQuery(at, &region, sizeof region) == sizeof region && region.RegionSize > 0;
       at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
    // Mapped files and library images have other types and are left out, as is memory that is
    // reserved but not committed.
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) {
      total += static_cast<std::int64_t>(region.RegionSize);
    }
  }
  return total;
}

const char* MemoryMeasureName() { return "private bytes"; }

XmlThread::XmlThread() {
  const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // S_FALSE means COM was already initialized on this thread, but it still has to be balanced by
  // CoUninitialize. On failure, for example when the thread already uses the other threading
  // model, no such call may follow. The object must be destroyed on the thread that created it.
  joined_ = hr == S_OK || hr == S_FALSE;
}

XmlThread::~XmlThread() {
  if (joined_) CoUninitialize();
}

std::string AnsiCodePageName() {
  const UINT page = GetACP();
  switch (page) {
    case 65001:
      return "utf-8";
    case 932:
      return "shift_jis";
    case 936:
      return "gb2312";
    case 949:
      return "ks_c_5601-1987";
    case 950:
      return "big5";
    default:
      // Page 1252 gives "windows-1252"; the pages above have names that do not follow this
      // pattern.
      return "windows-" + std::to_string(page);
  }
}

std::string Utf16Bytes(const std::string& utf8) {
  const std::wstring wide = Utf16(utf8);
  // Two bytes for each UTF-16 unit, low byte first: "A" becomes 41 00. The length is passed
  // explicitly because the zero bytes would otherwise end the string.
  return std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
}

std::vector<std::pair<std::string, std::string>> Describe(const std::string& modulePath) {
  const std::wstring path = Utf16(modulePath);
  return {
      {"module", modulePath},
      {"file version", FileVersion(path)},
      {"SHA-256", Sha256(path)},
      {"signature", Signature(path)},
      {"Windows", WindowsVersion()},
      {"process", Bitness()},
      {"code pages", "ANSI " + std::to_string(GetACP()) + ", OEM " + std::to_string(GetOEMCP())},
      {"user locale", UserLocale()},
      {"MSXML 6", MsxmlVersion()}};
}

namespace {

// As characters on a console (whose code page is not UTF-8), as UTF-8 bytes into a file or pipe.
void WriteText(DWORD handle, std::FILE* stream, const std::string& utf8) {
  HANDLE out = GetStdHandle(handle);
  DWORD mode = 0;
  // Succeeds only for a real console, which is how output redirected to a file or pipe is told
  // apart.
  if (GetConsoleMode(out, &mode)) {
    const std::wstring wide = Utf16(utf8);
    DWORD written = 0;
    WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  std::fwrite(utf8.data(), 1, utf8.size(), stream);
  // Flushed at once, so the text is not left in the buffer if the process is ended abruptly.
  std::fflush(stream);
}

}  // namespace

void Print(const std::string& utf8) { WriteText(STD_OUTPUT_HANDLE, stdout, utf8); }

void PrintError(const std::string& utf8) { WriteText(STD_ERROR_HANDLE, stderr, utf8); }

}  // namespace check::sys
