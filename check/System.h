// What the check needs of the operating system beyond hostkit's HostSystem.h (the program's
// path, its arguments, host text), one function each; system_win32.cpp and system_posix.cpp
// hold the two sides. Texts are UTF-8 throughout.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace check::sys {

// `path` made absolute against the current folder.
std::string FullPath(const std::string& path);

// The folders a temporary folder of the check's own may go in, best first: the user's
// temporary folder (TMPDIR or TEMP), then the system's own. A folder the system cannot name
// is left out.
std::vector<std::string> TemporaryBases();

// Ctrl-C (Ctrl-Break on Windows, SIGTERM on POSIX) while the check runs is noted, not acted
// on at once: the check then ends the group's process it waits for and removes its folder.
void NoteInterrupts();
bool Interrupted();
// The exit code of a check that was interrupted: 128 + SIGINT, as a shell gives it.
inline constexpr int kInterruptedExit = 130;

// The end of a group's process.
struct ChildEnd {
  bool timedOut = false;
  bool interrupted = false;  // the check was interrupted, and ended the process
  bool normalExit = true;    // false: a crash (exception or signal)
  unsigned long code = 0;    // the exit code, exception code or signal
  std::string description;
  std::string dumpFile;  // the dump written of a process that hung, UTF-8; empty: none
};
// Starts this program again with `args`, its output going to `outputFile`, and waits at most
// `timeLimitSeconds`; a process still running then has its threads' stacks written to
// `dumpFile` (a minidump on Windows, the threads' backtraces as text elsewhere) and is ended.
ChildEnd RunSelf(const std::vector<std::string>& args, const std::string& outputFile,
                 int timeLimitSeconds, const std::string& dumpFile);
// The ending of a dump's file name on this system.
const char* DumpExtension();
// Called first in a group's process: a crash ends the process at once with its code, with no
// dialog and no debugger, so the check that started it can tell which case it was; on
// Windows it first writes a minidump to `crashDumpFile`. Ctrl-C is left to the check that
// started the process, and that check may read the process's threads.
void PrepareGroupProcess(const std::string& crashDumpFile);

// Loads a library by its full path and keeps it for the life of the process; the system's
// message when that fails.
bool LoadForGood(const std::string& path, std::string* error);
// An entry point of a library that LoadForGood has loaded from `path`; null when it has none.
void* EntryPointOf(const std::string& path, const char* name);
// Whether the library of that path is still mapped in this process (never, on a system that
// cannot tell: see the callers).
bool StillMapped(const std::string& path);
// Whether the system can unload a library the way the host unloads the module.
bool UnloadsLibraries();
// The system's own text for a load failure's code, the file's path filled in.
std::string LoadErrorText(unsigned long code, const std::string& loaderMessage,
                          const std::string& path);
// What kind of library the module must be here ("a 32-bit Windows DLL").
const char* ModuleKind();

// The threads of this process.
int ThreadCount();
// What the load case measures: the process's private bytes, or the bytes a sanitizer's
// allocator holds for the program in builds that have one.
std::int64_t MemoryInUse();
const char* MemoryMeasureName();

// Run once on every thread that uses the XML library directly (COM on Windows).
class XmlThread {
 public:
  XmlThread();
  ~XmlThread();
  XmlThread(const XmlThread&) = delete;
  XmlThread& operator=(const XmlThread&) = delete;

#if defined(_WIN32)
 private:
  bool joined_ = false;  // whether this thread's COM initialisation is ours to undo
#endif
};

// The ANSI code page as a name a declaration can carry ("windows-1252").
std::string AnsiCodePageName();
// UTF-8 to UTF-16LE bytes.
std::string Utf16Bytes(const std::string& utf8);

// The report's header: (label, value) in order, about this system and the module's file.
std::vector<std::pair<std::string, std::string>> Describe(const std::string& modulePath);

// The SHA-256 of a file in hexadecimal, or why there is none, in words.
std::string FileSha256(const std::string& path);

// The local date and time, its offset from UTC and the zone's name where the system gives one.
struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  int offsetMinutes = 0;  // east of UTC
  std::string zoneName;
};
LocalTime Now();

// This computer's name.
std::string ComputerName();

// A library file examined without running any of it: its version resource and the names it
// exports.
struct LibraryFile {
  bool found = false;
  std::string problem;  // why it could not be read; empty when it could
  std::string version;  // the file version, or why there is none
  std::vector<std::string> exports;
};
LibraryFile ExamineLibrary(const std::string& path);

// Writes text to standard output (or standard error), as characters on a console, as UTF-8
// otherwise.
void Print(const std::string& utf8);
void PrintError(const std::string& utf8);

}  // namespace check::sys
