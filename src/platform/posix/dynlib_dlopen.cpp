// Dynamic libraries on POSIX through dlopen. A library that is not found reports 126, the
// code Windows gives for a module that cannot be found, so that log lines read the same.
#include "platform/dynlib.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstring>


namespace platform {
namespace {

constexpr int kModuleNotFound = 126;    // ERROR_MOD_NOT_FOUND
constexpr int kBadExecutable = 193;     // ERROR_BAD_EXE_FORMAT

// dlerror ends a library that is not found with the text of ENOENT, in the process's
// language; the host may have chosen another one than English.
int ErrorCodeOf(const char* message) {
  if (message == nullptr) return kBadExecutable;
  char buffer[256];
  const char* notFound = strerror_r(ENOENT, buffer, sizeof buffer);  // the GNU form
  const bool missing = std::strstr(message, "No such file") != nullptr ||
                       (notFound != nullptr && std::strstr(message, notFound) != nullptr);
  return missing ? kModuleNotFound : kBadExecutable;
}

}  // namespace

LoadResult LoadLibraryByName(const std::string& name) {
  LoadResult result;
  dlerror();
  result.handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (result.handle == nullptr) result.errorCode = ErrorCodeOf(dlerror());
  return result;
}

void* LookupSymbol(void* library, const char* name) {
  if (library == nullptr) return nullptr;
  return dlsym(library, name);
}

}  // namespace platform
