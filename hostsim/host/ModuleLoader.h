// ModuleLoader: loads the module by path as the host does and binds its six entry points.
#pragma once

#include <cstdint>
#include <string>

#include "qp6Intf.h"

namespace hostsim {

class ModuleLoader {
 public:
  // Loads the library at path; Loaded() tells whether that and every entry point worked,
  // Error() why not.
  explicit ModuleLoader(const std::string& path);
  // Unloads the library (the module may keep itself loaded while objects live).
  ~ModuleLoader();
  ModuleLoader(const ModuleLoader&) = delete;
  ModuleLoader& operator=(const ModuleLoader&) = delete;

  bool Loaded() const { return loaded_; }
  const std::string& Error() const { return error_; }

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
};

}  // namespace hostsim
