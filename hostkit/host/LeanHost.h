// A host for measuring the module: the scripted host for an object's start, and on the request
// path only the XML command interface it is given and byte buffers as a host keeps them (the size
// in a header before the bytes), without the call records a test host keeps, which would grow
// with every request and cost time of their own.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "RefCounted.h"
#include "ScriptHost.h"
#include "qp6Intf.h"

namespace hostsim {

// A host buffer of `size` bytes, as SetBufferSize makes it; freed by SetBufferSize(…, 0).
void* NewLeanBuffer(std::int32_t size);

// The XML command interface of a lean host: the answer of the first key that the request
// contains, copied into a new host buffer; a request that no key matches leaves the handle null.
// The table is filled before any request and only read after, so requests need no lock.
class LeanXml : public HostObject<iQP6XMLInterface> {
 public:
  LeanXml() : HostObject(qp6::IID_iQP6XMLInterface) {}
  // An empty key matches every request.
  void Answer(std::string key, std::string answer) {
    answers_.emplace_back(std::move(key), std::move(answer));
  }

  void QP6_CALL ProcessXMLCommand(std::int32_t Reserved, const char* Request, std::int32_t Length,
                                  void** Answer) override;

 private:
  std::vector<std::pair<std::string, std::string>> answers_;
};

// A response stream that keeps the bytes written and records nothing.
class LeanStream : public HostObject<ITransportStream> {
 public:
  LeanStream() : HostObject(qp6::IID_ITransportStream) {}
  std::int32_t QP6_CALL Read(void* Buffer, std::int32_t Count) override;
  std::int32_t QP6_CALL Write(const void* Buffer, std::int32_t Count) override;
  std::int32_t QP6_CALL Seek(std::int32_t Offset, std::uint16_t Origin) override;
  void QP6_CALL SetSize(std::int32_t NewSize) override;

  std::string bytes;
};

class LeanHost : public ScriptHost {
 public:
  // The XML interface must outlive the host. The database version is one the module's gate
  // accepts.
  explicit LeanHost(iQP6XMLInterface& xml) : xml_(xml) { intSysParams["#SYS#CheckDBVersion"] = 89; }

  std::int32_t QP6_CALL QueryInterface(const tGUID& IID, void** Obj) override;
  void QP6_CALL SetBufferSize(void** Handle, std::int32_t Size) override;
  std::int32_t QP6_CALL GetBufferSize(void* Handle) override;

 private:
  iQP6XMLInterface& xml_;
};

}  // namespace hostsim
