// ModuleSession: the module as the host holds it while serving. Construction loads the library
// by path and runs the host's start sequence: INITDLL with type 3, GetQP6ServerInterface with
// the configured interface version and number, and QueryInterface for both HTTP interfaces.
// Close (or destruction) releases every reference in reverse order and calls DONEDLL.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ModuleLoader.h"
#include "qp6Intf.h"

namespace hostsim {

struct ModuleRequest {
  std::int32_t interfaceVersion = 22;
  std::int32_t interfaceNumber = 1;
};

class ModuleSession {
 public:
  // Throws Failure(Exit::module) saying why the module cannot be served.
  ModuleSession(const std::string& path, iQP6HostApplication& host, const ModuleRequest& request);
  ~ModuleSession();
  ModuleSession(const ModuleSession&) = delete;
  ModuleSession& operator=(const ModuleSession&) = delete;

  // The module's description from INITDLL, e.g. for the start banner.
  const std::string& Description() const { return description_; }
  std::uint16_t Version() const { return version_; }

  iQP6HttpServerInterface& Http() const { return *http_; }
  iQP6HttpServerInterface2& Http2() const { return *http2_; }

  // Releases the interfaces and calls DONEDLL; later calls do nothing.
  void Close() noexcept;

 private:
  void Start(iQP6HostApplication& host, const ModuleRequest& request);
  template <typename I>
  I* Query(const tGUID& iid, const char* name);

  std::unique_ptr<ModuleLoader> loader_;
  bool initialised_ = false;
  IQP6Unknown* server_ = nullptr;
  iQP6HttpServerInterface* http_ = nullptr;
  iQP6HttpServerInterface2* http2_ = nullptr;
  std::string description_;
  std::uint16_t version_ = 0;
};

}  // namespace hostsim
