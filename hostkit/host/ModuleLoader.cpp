#include "ModuleLoader.h"

#include <string>

#include "SystemLoader.h"

namespace hostsim {

#if defined(_WIN32)

namespace {

// The path as the system's UTF-16; empty when it is no UTF-8.
std::wstring FromUtf8(const std::string& path) {
  const int size = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(),
                                         static_cast<int>(path.size()), nullptr, 0);
  if (size <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()),
                        wide.data(), size);
  return wide;
}

}  // namespace

// The path is UTF-8, as std::filesystem writes it here, so that it may name a folder outside
// the ANSI code page; one that is no UTF-8 is taken as ANSI text.
ModuleLoader::ModuleLoader(const std::string& path) {
  const std::wstring wide = FromUtf8(path);
  handle_ = wide.empty() ? ::LoadLibraryA(path.c_str()) : ::LoadLibraryW(wide.c_str());
  if (handle_ == nullptr) {
    loadError_ = ::GetLastError();
    error_ = "cannot load " + path + ": Windows error " + std::to_string(loadError_);
    return;
  }
#else

ModuleLoader::ModuleLoader(const std::string& path) {
  handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    loadError_ = 1;
    const char* why = ::dlerror();
    error_ = "cannot load " + path + ": " + (why != nullptr ? why : "unknown error");
    return;
  }
#endif
  INITDLL = reinterpret_cast<tINITDLL>(Symbol("INITDLL"));
  DONEDLL = reinterpret_cast<tDONEDLL>(Symbol("DONEDLL"));
  GetQP6ServerInterface = reinterpret_cast<tGetQP6Interface>(Symbol("GetQP6ServerInterface"));
  GetQP6ClientInterface = reinterpret_cast<tGetQP6Interface>(Symbol("GetQP6ClientInterface"));
  QP6InterfaceServerEvents =
      reinterpret_cast<tQP6InterfaceEvents>(Symbol("QP6InterfaceServerEvents"));
  QP6InterfaceClientEvents =
      reinterpret_cast<tQP6InterfaceEvents>(Symbol("QP6InterfaceClientEvents"));
  loaded_ = error_.empty();
}

ModuleLoader::~ModuleLoader() {
  if (handle_ == nullptr) return;
#if defined(_WIN32)
  ::FreeLibrary(static_cast<HMODULE>(handle_));
#else
  ::dlclose(handle_);
#endif
}

void* ModuleLoader::Symbol(const char* name) {
#if defined(_WIN32)
  void* p = reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(handle_), name));
#else
  void* p = ::dlsym(handle_, name);
#endif
  if (p == nullptr && error_.empty()) error_ = std::string("the module does not export ") + name;
  return p;
}

}  // namespace hostsim
