// The POSIX side of System.h: /proc, fork and exec, dlopen, iconv.
#include <dirent.h>
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <iconv.h>
#include <libxml/xmlversion.h>
#include <libxslt/xslt.h>
#include <link.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Dump.h"
#include "HostSystem.h"
#include "System.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// Clang answers through __has_feature, GCC through the __SANITIZE_ macros tested next. If both
// hold, the second definition is identical to the first, which the preprocessor allows. The outer
// test stands alone because a compiler without __has_feature could not parse the inner one.
#define CHECK_SANITIZER_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define CHECK_SANITIZER_ALLOCATOR 1
#endif
#if defined(CHECK_SANITIZER_ALLOCATOR)
// The sanitizer run time's count of the bytes its allocator holds for the program (declared in
// <sanitizer/allocator_interface.h>, which GCC does not install).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace check::sys {
namespace {

// Runs argv with its standard output read back; empty when it could not run.
std::string ReadCommand(const std::vector<std::string>& argv) {
  // The child writes into the pipe and the parent reads until the end of file, then collects the
  // exit status. Output counts only with exit code 0; a failed fork, a signal or any other code
  // gives an empty string.
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    // Its complaints (a file that is not there) are the report's to word, not the console's.
    const int nowhere = open("/dev/null", O_WRONLY);
    if (nowhere >= 0) {
      dup2(nowhere, STDERR_FILENO);
      close(nowhere);
    }
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only when execvp failed. _exit leaves the stdio buffers copied from the parent
    // unflushed, so nothing is printed twice.
    _exit(127);
  }
  // The parent's write end must be closed first: while it is open, read never reports the end of
  // file.
  close(pipeEnds[1]);
  std::string out;
  char buffer[4096];
  // The pipe is drained before waitpid. The other way round, a child with more output than the
  // pipe holds would block on writing while the parent waited for its end.
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
    out.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipeEnds[0]);
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  return pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : std::string();
}

bool Convert(const char* to, const char* from, const std::string& text, std::string* out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // Four bytes for each input byte, and four more. Three ASCII letters get 16 bytes; as UTF-16LE
  // they use 6, outLeft ends at 10, and the resize below leaves 16 - 10 = 6.
  out->assign(text.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char* at = out->data();
  std::size_t outLeft = out->size();
  const std::size_t result = iconv(cd, &in, &inLeft, &at, &outLeft);
  iconv_close(cd);
  out->resize(out->size() - outLeft);
  // Fails on invalid or incomplete input, but `out` then still holds what was converted before
  // that point.
  return result != static_cast<std::size_t>(-1) && inLeft == 0;
}

// Carries the question and the answer through the untyped pointer of dl_iterate_phdr. The path is
// borrowed and must outlive the walk.
struct MappedSearch {
  const std::string* path;
  bool found;
};

// A return value other than zero ends the walk. The comparison is exact, so the path must be
// spelled as the loader recorded it.
int MatchPath(dl_phdr_info* info, std::size_t /*size*/, void* data) {
  auto* search = static_cast<MappedSearch*>(data);
  if (info->dlpi_name != nullptr && *search->path == info->dlpi_name) search->found = true;
  return search->found ? 1 : 0;
}

std::string FirstWord(const std::string& text) {
  return text.substr(0, text.find_first_of(" \t\n"));
}

// The `count` records of type T at `offset` in `file`; false when they lie outside it.
template <typename T>
bool RecordsAt(const std::string& file, std::uint64_t offset, std::uint64_t count,
               std::vector<T>* out) {
  // Testing the offset first keeps the subtraction from wrapping, and dividing avoids a product
  // that could overflow. In a file of 100 bytes, offset 40 leaves 60: two records of 24 bytes fit,
  // and a count of 3 is refused.
  if (offset > file.size() || count > (file.size() - offset) / sizeof(T)) return false;
  out->resize(static_cast<std::size_t>(count));
  std::memcpy(out->data(), file.data() + offset, static_cast<std::size_t>(count) * sizeof(T));
  return true;
}

// The functions an ELF file of this class defines in its dynamic symbol table: what dlsym
// finds in it once loaded.
template <typename Header, typename Section, typename Symbol>
bool DynamicFunctions(const std::string& file, std::vector<std::string>* names) {
  // Goes from the file header to the section table, from there to each dynamic symbol table, and
  // through its sh_link to the string table with the names. Offsets come from the file and are
  // checked before they are read. A file without sections succeeds with no names.
  std::vector<Header> header;
  std::vector<Section> sections;
  if (!RecordsAt(file, 0, 1, &header) ||
      !RecordsAt(file, header[0].e_shoff, header[0].e_shnum, &sections)) {
    return false;
  }
  for (const Section& table : sections) {
    if (table.sh_type != SHT_DYNSYM || table.sh_link >= sections.size()) continue;
    const Section& strings = sections[table.sh_link];
    std::vector<Symbol> symbols;
    if (!RecordsAt(file, table.sh_offset, table.sh_size / sizeof(Symbol), &symbols)) return false;
    for (const Symbol& symbol : symbols) {
      const bool defined = symbol.st_shndx != SHN_UNDEF;
      // The low four bits of st_info hold the symbol's type, the high four its binding.
      const bool function = (symbol.st_info & 0xf) == STT_FUNC;
      if (!defined || !function || symbol.st_name >= strings.sh_size) continue;
      const std::uint64_t at = strings.sh_offset + symbol.st_name;
      // With the start inside the file, a name that lacks its NUL still ends at the one c_str()
      // puts after the last byte.
      if (at >= file.size()) return false;
      names->push_back(std::string(file.c_str() + at));  // the file's string ends at its NUL
    }
  }
  return true;
}

// A handler may only write a type like this one. Nothing sets it back, so after one interrupt
// RunSelf also ends later children early.
volatile sig_atomic_t interrupted = 0;

void NoteInterrupt(int) { interrupted = 1; }

// Needs a process that still exists. Without a file name no dump is tried and nothing is added; a
// failed dump adds its reason to the description.
void Dump(pid_t pid, const std::string& when, const std::string& dumpFile, ChildEnd& end) {
  std::string problem;
  if (!dumpFile.empty() && WriteDump(static_cast<int>(pid), when, dumpFile, &problem)) {
    end.dumpFile = dumpFile;
  } else if (!problem.empty()) {
    end.description += " (" + problem + ")";
  }
}

// Ends the process after its threads' stacks are written beside the report.
void EndHung(pid_t pid, const std::string& dumpFile, ChildEnd& end) {
  Dump(pid, "when the check gave up waiting for it", dumpFile, end);
  // SIGKILL cannot be caught or ignored, so the blocking wait that follows ends and leaves no
  // zombie.
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
}

// The signals of a crash, and what handled them before the group's process stopped for them.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Entry i belongs to kCrashSignals[i]; PrepareGroupProcess fills it and StopForTheCheck puts it
// back.
struct sigaction before[std::size(kCrashSignals)];

// A crash stops the group's process, so that the check that started it can read its threads,
// and then goes on to what handled it before (the default: the end of the process; in a
// sanitizer build, the sanitizer's report): the fault happens again as the handler returns.
void StopForTheCheck(int signal, siginfo_t*, void*) {
  // Execution stays here until SIGCONT arrives, which RunSelf sends once it has written the dump.
  // For SIGABRT no instruction faults again; abort() itself ends the process after a handler
  // returns.
  raise(SIGSTOP);
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
    if (kCrashSignals[i] == signal) sigaction(signal, &before[i], nullptr);
  }
}

}  // namespace

// The first variable that is set and not empty wins, and the shared folders follow without
// repeating it. TMPDIR=/tmp gives /tmp and /var/tmp; TMPDIR=/scratch gives /scratch, /tmp and
// /var/tmp.
std::vector<std::string> TemporaryBases() {
  std::vector<std::string> bases;
  for (const char* name : {"TMPDIR", "TMP", "TEMP"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') {
      bases.emplace_back(value);
      break;
    }
  }
  for (const char* shared : {"/tmp", "/var/tmp"}) {
    if (bases.empty() || bases.front() != shared) bases.emplace_back(shared);
  }
  return bases;
}

// The handler only sets the flag, so the process lives on until RunSelf sees it in its polling
// loop. exec resets caught signals to their defaults, so a child does not inherit this and has to
// arrange its own handling.
void NoteInterrupts() {
  struct sigaction action {};
  action.sa_handler = NoteInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool Interrupted() { return interrupted != 0; }

// Works on the text alone: the file need not exist and links are not followed. "/a/b/../c" becomes
// "/a/c".
std::string FullPath(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::absolute(path, ignored).lexically_normal().string();
}

// Starts this same executable again with `args`, its output going to `outputFile`, and polls it
// until it ends, is interrupted or runs out of time. `args` leaves out the program name, which is
// added in front.
ChildEnd RunSelf(const std::vector<std::string>& args, const std::string& outputFile,
                 int timeLimitSeconds, const std::string& dumpFile) {
  const std::string self = hostsim::os::ExecutablePath(nullptr).string();
  ChildEnd end;
  const pid_t pid = fork();
  if (pid == 0) {
    FILE* out = std::fopen(outputFile.c_str(), "w");
    if (out != nullptr) {
      dup2(fileno(out), STDOUT_FILENO);
      dup2(fileno(out), STDERR_FILENO);
    }
    std::vector<char*> argv{const_cast<char*>(self.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(self.c_str(), argv.data());
    _exit(127);
  }
  if (pid < 0) {
    end.normalExit = false;
    end.description = std::string("could not start the group's process: ") + std::strerror(errno);
    return end;
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(timeLimitSeconds);
  int status = 0;
  pid_t waited = 0;
  // WUNTRACED makes waitpid report a stopped child as well as an ended one. The loop goes on while
  // the child runs (0) or has stopped, and leaves with the final status.
  while ((waited = waitpid(pid, &status, WNOHANG | WUNTRACED)) == 0 ||
         (waited == pid && WIFSTOPPED(status))) {
    if (waited == pid) {
      // The dump has to come before SIGCONT, because the child dies of its signal soon after it
      // goes on. The time the dump takes counts against the limit, as `until` is fixed.
      Dump(pid, "when it crashed", dumpFile, end);
      kill(pid, SIGCONT);
      continue;
    }
    // Tested before the time limit, so an interrupt ends the child at once, without a dump.
    if (Interrupted()) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      end.interrupted = true;
      end.description = "the check was interrupted";
      return end;
    }
    if (std::chrono::steady_clock::now() > until) {
      end.timedOut = true;
      // Set before EndHung, which may add to it why there is no dump.
      end.description =
          "no answer within the time limit of " + std::to_string(timeLimitSeconds) + " s";
      EndHung(pid, dumpFile, end);
      return end;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Ctrl-C reached this process before the group's process ignored it.
  if (Interrupted()) {
    end.interrupted = true;
    end.description = "the check was interrupted";
    return end;
  }
  if (WIFSIGNALED(status)) {
    end.normalExit = false;
    // Holds a signal number here and an exit code below; normalExit tells them apart. SIGSEGV
    // gives 11 and "signal 11 (...)".
    end.code = static_cast<unsigned long>(WTERMSIG(status));
    end.description =
        "signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
  } else {
    end.code = static_cast<unsigned long>(WEXITSTATUS(status));
    end.description = "exit code " + std::to_string(end.code);
  }
  return end;
}

const char* DumpExtension() { return ".txt"; }

// Ctrl-C reaches every process of the terminal's group: the check that started this one
// decides. Where Yama restricts ptrace, that check's debugger may still read this process.
void PrepareGroupProcess(const std::string& /*crashDumpFile*/) {
  signal(SIGINT, SIG_IGN);
  struct sigaction stop {};
  stop.sa_sigaction = StopForTheCheck;
  stop.sa_flags = SA_SIGINFO;
  sigemptyset(&stop.sa_mask);
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
    // Keeps the earlier action for StopForTheCheck to restore. This must run once per process: a
    // second call would save StopForTheCheck as its own predecessor, and a crash would stop the
    // process again and again.
    sigaction(kCrashSignals[i], &stop, &before[i]);
  }
#if defined(PR_SET_PTRACER)
  // The permission extends to the parent's descendants, which is how the gdb that it starts may
  // attach.
  prctl(PR_SET_PTRACER, static_cast<unsigned long>(getppid()), 0, 0, 0);
#endif
}

bool LoadForGood(const std::string& path, std::string* error) {
  // The handle is dropped on purpose: without a dlclose the library stays loaded. RTLD_NOW
  // resolves its functions at once, so a missing symbol fails here and not at the first call.
  if (dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL) != nullptr) return true;
  // Read once into a variable, because dlerror clears its message when asked.
  const char* why = dlerror();
  *error = why != nullptr ? why : "unknown error";
  return false;
}

// Null when the library is not loaded yet or has no such symbol; RTLD_NOLOAD never loads it.
void* EntryPointOf(const std::string& path, const char* name) {
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (library == nullptr) return nullptr;
  void* entry = dlsym(library, name);
  dlclose(library);  // the reference RTLD_NOLOAD took; LoadForGood's keeps the library
  return entry;
}

bool StillMapped(const std::string& path) {
  MappedSearch search{&path, false};
  dl_iterate_phdr(MatchPath, &search);
  return search.found;
}

// The Linux module stays mapped once loaded (it is linked with -z nodelete, as its build says),
// so an unload cannot be seen here.
bool UnloadsLibraries() { return false; }

std::string LoadErrorText(unsigned long /*code*/, const std::string& loaderMessage,
                          const std::string& /*path*/) {
  return loaderMessage;
}

// Chosen by the target this program was built for, which a module must share to be loaded into it.
const char* ModuleKind() {
#if defined(__x86_64__)
  return "a 64-bit ELF shared library (x86-64)";
#elif defined(__i386__)
  return "a 32-bit ELF shared library (x86)";
#elif defined(__aarch64__)
  return "a 64-bit ELF shared library (AArch64)";
#else
  return "an ELF shared library of this machine";
#endif
}

// The kernel lists one entry for each thread, the main one included; -1 means that the list could
// not be opened.
int ThreadCount() {
  int count = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
    (void)entry;
    ++count;
  }
  return error ? -1 : count;
}

std::int64_t MemoryInUse() {
#if defined(CHECK_SANITIZER_ALLOCATOR)
  // AddressSanitizer holds freed blocks back for a while, so resident memory would not show what
  // the program has released.
  return static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes());
#else
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    // The 8 skips "RssAnon:", and atoll passes over the blanks and stops before "kB". A value of
    // 5120 kB gives 5120 * 1024 = 5242880 bytes.
    if (line.rfind("RssAnon:", 0) == 0) return std::atoll(line.c_str() + 8) * 1024;
  }
  return -1;
#endif
}

// Has to follow the same condition as MemoryInUse, or the report would name the wrong measure.
const char* MemoryMeasureName() {
#if defined(CHECK_SANITIZER_ALLOCATOR)
  return "heap bytes in use (sanitizer build)";
#else
  return "private bytes (RssAnon)";
#endif
}

XmlThread::XmlThread() = default;
XmlThread::~XmlThread() = default;

// A variable that is set but empty counts as not set.
std::string AnsiCodePageName() {
  const char* setting = std::getenv("ZOLODLV_ANSI_CODEPAGE");
  return setting != nullptr && *setting != '\0' ? setting : "windows-1252";
}

std::string Utf16Bytes(const std::string& utf8) {
  std::string out;
  // Naming the byte order keeps iconv from writing a byte order mark: "A" becomes 41 00. Invalid
  // UTF-8 leaves only the part before the bad bytes.
  Convert("UTF-16LE", "UTF-8", utf8, &out);
  return out;
}

// coreutils' sha256sum: this build is the developers' own, and no dependency of it hashes.
std::string FileSha256(const std::string& path) {
  // The "--" keeps a path that begins with a dash from being taken for an option. The tool prints
  // the digest before the path, so the first word is enough.
  const std::string sum = FirstWord(ReadCommand({"sha256sum", "--", path}));
  return sum.empty() ? "not computed (sha256sum did not run)" : sum;
}

LocalTime Now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  LocalTime time;
  // tm counts years from 1900 and months from 0: 125 becomes 2025, and month 0 becomes 1.
  time.year = local.tm_year + 1900;
  time.month = local.tm_mon + 1;
  time.day = local.tm_mday;
  time.hour = local.tm_hour;
  time.minute = local.tm_min;
  time.second = local.tm_sec;
  // tm_gmtoff is in seconds east of UTC: 19800 becomes 330 minutes, and zones west of UTC come out
  // negative.
  time.offsetMinutes = static_cast<int>(local.tm_gmtoff / 60);
  time.zoneName = local.tm_zone != nullptr ? local.tm_zone : "";
  return time;
}

std::string ComputerName() {
  char name[256] = {};
  // One byte less than the zeroed buffer is offered, so a name cut short still ends in a NUL.
  if (gethostname(name, sizeof name - 1) != 0) return "unknown";
  return name;
}

// Reads the file as plain bytes and never loads it, so none of its code runs.
LibraryFile ExamineLibrary(const std::string& path) {
  LibraryFile library;
  std::ifstream in(path, std::ios::binary);
  library.found = static_cast<bool>(in);
  if (!library.found) return library;
  std::stringstream read;
  read << in.rdbuf();
  const std::string file = read.str();
  library.version = "none (a Linux build carries no version resource)";
  // The size test comes first because the class byte, right after the four magic bytes, is read
  // next.
  const bool elf = file.size() > EI_CLASS && file.compare(0, SELFMAG, ELFMAG) == 0;
  // The class byte picks the record layout, so at most one of the two readings runs. If it fails
  // partway, the names found so far stay in exports beside the problem.
  const bool read64 = elf && file[EI_CLASS] == ELFCLASS64 &&
                      DynamicFunctions<Elf64_Ehdr, Elf64_Shdr, Elf64_Sym>(file, &library.exports);
  const bool read32 = elf && file[EI_CLASS] == ELFCLASS32 &&
                      DynamicFunctions<Elf32_Ehdr, Elf32_Shdr, Elf32_Sym>(file, &library.exports);
  if (!read64 && !read32) library.problem = "not a shared library this system can read";
  return library;
}

std::vector<std::pair<std::string, std::string>> Describe(const std::string& modulePath) {
  utsname name{};
  uname(&name);
  // LC_ALL overrides LANG when it is not empty; with neither, the locale is reported as "C".
  const char* locale = std::getenv("LC_ALL");
  if (locale == nullptr || *locale == '\0') locale = std::getenv("LANG");
  return {{"module", modulePath},
          {"file version", "none (a Linux build carries no version resource)"},
          {"SHA-256", FileSha256(modulePath)},
          {"signature", "none (only the Windows DLL is signed)"},
          {"system", std::string(name.sysname) + " " + name.release + " " + name.machine},
          {"process", std::to_string(sizeof(void*) * 8) + "-bit"},
          {"code pages", "ANSI " + AnsiCodePageName() + " (ZOLODLV_ANSI_CODEPAGE)"},
          {"user locale", locale != nullptr && *locale != '\0' ? locale : "C"},
          {"XML library",
           std::string("libxml2 ") + xmlParserVersion + ", libxslt " + xsltEngineVersion}};
}

namespace {

void WriteText(std::FILE* stream, const std::string& utf8) {
  // Written by length, so a NUL inside the text does not cut it. Flushing each time keeps output
  // already printed from being lost in a later crash.
  std::fwrite(utf8.data(), 1, utf8.size(), stream);
  std::fflush(stream);
}

}  // namespace

void Print(const std::string& utf8) { WriteText(stdout, utf8); }

void PrintError(const std::string& utf8) { WriteText(stderr, utf8); }

}  // namespace check::sys
