// Dynamic libraries on POSIX through dlopen. A library that is not found reports 126, the
// code Windows gives for a module that cannot be found, so that log lines read the same.
#include "platform/dynlib.h"

#include <dlfcn.h>
#include <link.h>

#include <cerrno>
#include <cstring>
#include <string>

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

struct LoadedSearch {
  const std::string* fileName;
  std::string path;  // the loaded object's name as the loader keeps it
};

int MatchFileName(dl_phdr_info* info, std::size_t /*size*/, void* data) {
  auto* search = static_cast<LoadedSearch*>(data);
  if (info->dlpi_name == nullptr || info->dlpi_name[0] == '\0') return 0;
  const char* slash = std::strrchr(info->dlpi_name, '/');
  const char* name = slash != nullptr ? slash + 1 : info->dlpi_name;
  if (*search->fileName != name) return 0;
  search->path = info->dlpi_name;
  return 1;  // the first in load order
}

}  // namespace

void* FindLoadedLibrary(const std::string& fileName) {
  LoadedSearch search{&fileName, {}};
  if (dl_iterate_phdr(MatchFileName, &search) == 0) return nullptr;
  // The name the loader keeps for the object matches it exactly, so RTLD_NOLOAD finds it without
  // a search; should it have gone meanwhile, nothing is loaded in its place.
  void* handle = dlopen(search.path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  dlerror();
  return handle;
}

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
