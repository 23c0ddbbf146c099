// The POSIX side of System.h: /proc, fork and exec, dlopen, iconv.
#include <dirent.h>
#include <dlfcn.h>
#include <iconv.h>
#include <libxml/xmlversion.h>
#include <libxslt/xslt.h>
#include <link.h>
#include <signal.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "HostSystem.h"
#include "System.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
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
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(pipeEnds[1]);
  std::string out;
  char buffer[4096];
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
  out->assign(text.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char* at = out->data();
  std::size_t outLeft = out->size();
  const std::size_t result = iconv(cd, &in, &inLeft, &at, &outLeft);
  iconv_close(cd);
  out->resize(out->size() - outLeft);
  return result != static_cast<std::size_t>(-1) && inLeft == 0;
}

struct MappedSearch {
  const std::string* path;
  bool found;
};

int MatchPath(dl_phdr_info* info, std::size_t /*size*/, void* data) {
  auto* search = static_cast<MappedSearch*>(data);
  if (info->dlpi_name != nullptr && *search->path == info->dlpi_name) search->found = true;
  return search->found ? 1 : 0;
}

std::string FirstWord(const std::string& text) {
  return text.substr(0, text.find_first_of(" \t\n"));
}

}  // namespace

std::string FullPath(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::absolute(path, ignored).lexically_normal().string();
}

ChildEnd RunSelf(const std::vector<std::string>& args, const std::string& outputFile,
                 int timeLimitSeconds) {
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
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      end.timedOut = true;
      end.description =
          "no answer within the time limit of " + std::to_string(timeLimitSeconds) + " s";
      return end;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (WIFSIGNALED(status)) {
    end.normalExit = false;
    end.code = static_cast<unsigned long>(WTERMSIG(status));
    end.description =
        "signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
  } else {
    end.code = static_cast<unsigned long>(WEXITSTATUS(status));
    end.description = "exit code " + std::to_string(end.code);
  }
  return end;
}

void PrepareGroupProcess() {}

bool LoadForGood(const std::string& path, std::string* error) {
  if (dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL) != nullptr) return true;
  const char* why = dlerror();
  *error = why != nullptr ? why : "unknown error";
  return false;
}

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

std::string LoadErrorText(unsigned long /*code*/, const std::string& loaderMessage) {
  return loaderMessage;
}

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
  return static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes());
#else
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("RssAnon:", 0) == 0) return std::atoll(line.c_str() + 8) * 1024;
  }
  return -1;
#endif
}

const char* MemoryMeasureName() {
#if defined(CHECK_SANITIZER_ALLOCATOR)
  return "heap bytes in use (sanitizer build)";
#else
  return "private bytes (RssAnon)";
#endif
}

XmlThread::XmlThread() = default;
XmlThread::~XmlThread() = default;

std::string AnsiCodePageName() {
  const char* setting = std::getenv("ZOLODLV_ANSI_CODEPAGE");
  return setting != nullptr && *setting != '\0' ? setting : "windows-1252";
}

std::string Utf16Bytes(const std::string& utf8) {
  std::string out;
  Convert("UTF-16LE", "UTF-8", utf8, &out);
  return out;
}

std::vector<std::pair<std::string, std::string>> Describe(const std::string& modulePath) {
  utsname name{};
  uname(&name);
  const std::string sum = FirstWord(ReadCommand({"sha256sum", "--", modulePath}));
  const char* locale = std::getenv("LC_ALL");
  if (locale == nullptr || *locale == '\0') locale = std::getenv("LANG");
  return {{"module", modulePath},
          {"file version", "none (a Linux build carries no version resource)"},
          {"SHA-256", sum.empty() ? "not computed (sha256sum did not run)" : sum},
          {"signature", "none (only the Windows DLL is signed)"},
          {"system", std::string(name.sysname) + " " + name.release + " " + name.machine},
          {"process", std::to_string(sizeof(void*) * 8) + "-bit"},
          {"code pages", "ANSI " + AnsiCodePageName() + " (ZOLODLV_ANSI_CODEPAGE)"},
          {"user locale", locale != nullptr && *locale != '\0' ? locale : "C"},
          {"XML library",
           std::string("libxml2 ") + xmlParserVersion + ", libxslt " + xsltEngineVersion}};
}

void Print(const std::string& utf8) {
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fflush(stdout);
}

}  // namespace check::sys
