// ModuleLoader: loads the module by path as the host does and binds its six entry points.
#pragma once

#include <cstdint>
#include <string>

#include "qp6Intf.h"

namespace hostsim {

class ModuleLoader {
 public:
  // Loads the library at path; Loaded() tells whether that and every entry point worked,
  // Error() why not. On Windows the path is read as UTF-8 (a path from a command line read as
  // UTF-16) and, when it is no UTF-8, as ANSI text; POSIX takes the bytes as they are.
  explicit ModuleLoader(const std::string& path);
  // Unloads the library (the module may keep itself loaded while objects live).
  ~ModuleLoader();
  ModuleLoader(const ModuleLoader&) = delete;
  ModuleLoader& operator=(const ModuleLoader&) = delete;

  bool Loaded() const { return loaded_; }
  const std::string& Error() const { return error_; }
  // The system's code of a failed load (GetLastError on Windows), 0 when the load worked.
  unsigned long LoadErrorCode() const { return loadError_; }

  tINITDLL INITDLL = nullptr;
  tDONEDLL DONEDLL = nullptr;
  tGetQP6Interface GetQP6ServerInterface = nullptr;
  tGetQP6Interface GetQP6ClientInterface = nullptr;
  tQP6InterfaceEvents QP6InterfaceServerEvents = nullptr;
  tQP6InterfaceEvents QP6InterfaceClientEvents = nullptr;

 private:
  void* Symbol(const char* name);

  void* handle_ = nullptr;
  bool loaded_ = false;
  std::string error_;
  unsigned long loadError_ = 0;
};

}  // namespace hostsim
