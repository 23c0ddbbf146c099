// ScriptHost: a host application object that a test scripts. It answers parameters from
// tables, keeps host byte buffers (counting every allocation and release) and records every
// call it receives, in order.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "HostObjects.h"
#include "RefCounted.h"
#include "qp6Intf.h"

namespace hostsim {

class ScriptHost : public iQP6HostApplication {
 public:
  ScriptHost();
  virtual ~ScriptHost();
  ScriptHost(const ScriptHost&) = delete;
  ScriptHost& operator=(const ScriptHost&) = delete;

  // --- Script ---
  std::map<std::string, std::int32_t> intSysParams;
  std::map<std::string, std::string> strSysParams;
  std::map<std::int32_t, std::int32_t> intParams;
  std::map<std::int32_t, std::string> strParams;
  // When set, a text read answers true once and false on the second call of the protocol.
  bool refuseSecondTextRead = false;

  // Extra interfaces that QueryInterface serves (for example the XML command interface),
  // with the status to answer; nullptr with a status means "answer that status, give nothing".
  struct Served {
    IQP6Unknown* object;
    std::int32_t status;
  };
  std::vector<std::pair<tGUID, Served>> served;

  // Host objects, reference books and the items behind them (ScriptHost_objects.cpp).
  HostObjects objects;

  // --- What happened ---
  std::vector<std::string> Calls() const;
  void ClearCalls();
  // Capacities passed to the text slots, in order.
  std::vector<std::int32_t> TextCapacities() const;
  std::vector<iQP6CommonInterface*> ParamCallers() const;
  // The interface pointer passed to each call of the object, book and list slots, in order.
  std::vector<iQP6CommonInterface*> ObjectCallers() const;
  std::int64_t BuffersAllocated() const;
  std::int64_t BuffersReleased() const;
  std::size_t LiveBuffers() const;

  // Host buffers as the module sees them; tests use them for string handles.
  void SetBuffer(void** handle, const std::string& bytes);
  std::string BufferBytes(void* handle) const;

  RefCount refs;

  // --- IUnknown ---
  std::int32_t QP6_CALL QueryInterface(const tGUID& IID, void** Obj) override;
  std::int32_t QP6_CALL AddRef() override;
  std::int32_t QP6_CALL Release() override;

  // --- iQP6HostApplication ---
  qp6Bool QP6_CALL ReadIntSysParam(void* Null, std::int32_t CashID, const char* Name,
                                   std::int32_t* Value) override;
  qp6Bool QP6_CALL ReadStrSysParam(void* Null, std::int32_t CashID, const char* Name,
                                   char* Buffer, std::int32_t* Size) override;
  qp6Bool QP6_CALL ReadIntParam(iQP6CommonInterface* Intf, std::int32_t Index,
                                std::int32_t* Value) override;
  qp6Bool QP6_CALL ReadStrParam(iQP6CommonInterface* Intf, std::int32_t Index, char* Buffer,
                                std::int32_t* Size) override;
  qp6Bool QP6_CALL ReadObjProp(iQP6CommonInterface* Intf, void* Obj, const char* Name,
                               void** Value) override;
  qp6Bool QP6_CALL ReadInt64Prop(iQP6CommonInterface* Intf, void* Obj, const char* Name,
                                 std::int64_t* Value) override;
  qp6Bool QP6_CALL ReadStrProp(iQP6CommonInterface* Intf, void* Obj, const char* Name,
                               char* Buffer, std::int32_t* Size) override;
  qp6Bool QP6_CALL QueryObjIntf(iQP6CommonInterface* Intf, void* Obj, const tGUID* IID,
                                void** Out) override;
  void* QP6_CALL FindRefObject(iQP6CommonInterface* Intf, std::int32_t RefNum,
                               std::int32_t Id) override;
  std::int32_t QP6_CALL RefObjectCount(iQP6CommonInterface* Intf, std::int32_t RefNum) override;
  void* QP6_CALL RefObjectAt(iQP6CommonInterface* Intf, std::int32_t RefNum,
                             std::int32_t Index) override;
  void QP6_CALL HostAppSlot14() override {}
  void QP6_CALL HostAppSlot15() override {}
  std::int32_t QP6_CALL ListCount(iQP6CommonInterface* Intf, void* List) override;
  void* QP6_CALL ListItemAt(iQP6CommonInterface* Intf, void* List, std::int32_t Index) override;
  void QP6_CALL HostAppSlot18() override {}
  void QP6_CALL HostAppSlot19() override {}
  void QP6_CALL HostAppSlot20() override {}
  void QP6_CALL SetBufferSize(void** Handle, std::int32_t Size) override;
  std::int32_t QP6_CALL GetBufferSize(void* Handle) override;

 protected:
  void Record(std::string call);
  // Records a call of an object, book or list slot together with the caller's interface.
  void RecordObjectCall(iQP6CommonInterface* Intf, std::string call);
  // The label of a host object for the call record: "null", or "?" for a foreign handle.
  std::string LabelOf(void* handle) const;
  // Answers a text slot by the protocol: copies what fits and reports the full length.
  qp6Bool AnswerText(const std::optional<std::string>& value, char* Buffer, std::int32_t* Size);

  mutable std::mutex mutex_;

 private:
  std::vector<std::string> calls_;
  std::vector<std::int32_t> capacities_;
  std::vector<iQP6CommonInterface*> paramCallers_;
  std::vector<iQP6CommonInterface*> objectCallers_;
  std::map<void*, std::int32_t> buffers_;
  std::int64_t allocated_ = 0;
  std::int64_t released_ = 0;
  int textReadsInProtocol_ = 0;
};

}  // namespace hostsim
