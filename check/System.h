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

// The end of a group's process.
struct ChildEnd {
  bool timedOut = false;
  bool normalExit = true;  // false: a crash (exception or signal)
  unsigned long code = 0;  // the exit code, exception code or signal
  std::string description;
};
// Starts this program again with `args`, its output going to `outputFile`, and waits at most
// `timeLimitSeconds`; a process still running then is ended.
ChildEnd RunSelf(const std::vector<std::string>& args, const std::string& outputFile,
                 int timeLimitSeconds);
// Called first in a group's process: a crash ends the process at once with its code, with no
// dialog and no debugger, so the check that started it can tell which case it was.
void PrepareGroupProcess();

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
// The system's own text for a load failure's code.
std::string LoadErrorText(unsigned long code, const std::string& loaderMessage);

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

// Writes text to standard output, as characters on a console, as UTF-8 otherwise.
void Print(const std::string& utf8);

}  // namespace check::sys
