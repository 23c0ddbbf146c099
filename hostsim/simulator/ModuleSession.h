// ModuleSession: the module as the simulator holds it while serving, started through hostkit's
// HostSession (INITDLL with type 3, the configured interface version and number, both HTTP
// interfaces) with the failures in the words of the simulator's configuration. Close (or
// destruction) releases the interfaces in reverse order and calls DONEDLL.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "HostSession.h"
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
  ~ModuleSession() { Close(); }
  ModuleSession(const ModuleSession&) = delete;
  ModuleSession& operator=(const ModuleSession&) = delete;

  // The module's description from INITDLL, e.g. for the start banner.
  const std::string& Description() const { return description_; }
  std::uint16_t Version() const { return version_; }

  iQP6HttpServerInterface& Http() const;
  iQP6HttpServerInterface2& Http2() const;

  // Releases the interfaces and calls DONEDLL; later calls do nothing.
  void Close() noexcept;

 private:
  void Start(iQP6HostApplication& host, const ModuleRequest& request);

  std::unique_ptr<HostSession> session_;
  ModuleObject delivery_;
  std::string description_;
  std::uint16_t version_ = 0;
};

}  // namespace hostsim
