// A host for measuring the module: the scripted host for an object's start, and on the request
// path only the XML command interface it is given and byte buffers as a host keeps them (the size
// in a header before the bytes), without the call records a test host keeps, which would grow
// with every request and cost time of their own.
#pragma once

#include <cstdint>

#include "ModuleLoader.h"
#include "ScriptHost.h"
#include "qp6Intf.h"

namespace hostsim {

// A host buffer of `size` bytes, as SetBufferSize makes it; freed by SetBufferSize(…, 0).
void* NewLeanBuffer(std::int32_t size);

class LeanHost : public ScriptHost {
 public:
  // The XML interface must outlive the host.
  explicit LeanHost(iQP6XMLInterface& xml) : xml_(xml) {}

  std::int32_t QP6_CALL QueryInterface(const tGUID& IID, void** Obj) override;
  void QP6_CALL SetBufferSize(void** Handle, std::int32_t Size) override;
  std::int32_t QP6_CALL GetBufferSize(void* Handle) override;

 private:
  iQP6XMLInterface& xml_;
};

// The module's delivery object started as the host starts it (INITDLL with type 3, interface
// version 22, object number 1, a database version of 89) and its HTTP interface, which the
// caller releases before DONEDLL. Throws std::runtime_error when a step fails.
iQP6HttpServerInterface* OpenHttpInterface(ModuleLoader& module, ScriptHost& host);

}  // namespace hostsim
