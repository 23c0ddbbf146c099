/*
 * Overrides the scripted host's buffer calls with plain malloc blocks that carry their own size,
 * and starts the module up to its HTTP interface. A handle points past the header, so only handles
 * made here may be passed to these overrides. The base class does not know these blocks and its
 * destructor will not free them, so each must be released through SetBufferSize.
 */
#include "LeanHost.h"

#include <cstddef>
#include <cstdlib>
#include <stdexcept>

namespace hostsim {
namespace {

std::int32_t* HeaderOf(void* buffer) {
  return reinterpret_cast<std::int32_t*>(static_cast<char*>(buffer) - sizeof(std::max_align_t));
}

}  // namespace

void* NewLeanBuffer(std::int32_t size) {
  auto* block = static_cast<std::int32_t*>(
      std::malloc(sizeof(std::max_align_t) + static_cast<std::size_t>(size)));
  if (block == nullptr) return nullptr;
  *block = size;
  // The header takes a full max_align_t to keep the bytes aligned as malloc aligns them. Where
  // that is 16 bytes, a size of 100 allocates 116 and the handle is block + 16.
  return reinterpret_cast<char*>(block) + sizeof(std::max_align_t);
}

std::int32_t QP6_CALL LeanHost::QueryInterface(const tGUID& IID, void** Obj) {
  // Answered ahead of the base class, so this query leaves no call record.
  if (IID == IID_iQP6XMLInterface) {
    xml_.AddRef();
    *Obj = &xml_;
    return QP6_S_OK;
  }
  return ScriptHost::QueryInterface(IID, Obj);
}

void QP6_CALL LeanHost::SetBufferSize(void** Handle, std::int32_t Size) {
  if (Handle == nullptr) return;
  // The old contents are not carried over, and the new block is uninitialised.
  if (*Handle != nullptr) std::free(HeaderOf(*Handle));
  *Handle = Size > 0 ? NewLeanBuffer(Size) : nullptr;
}

std::int32_t QP6_CALL LeanHost::GetBufferSize(void* Handle) {
  return Handle == nullptr ? 0 : *HeaderOf(Handle);
}

iQP6HttpServerInterface* OpenHttpInterface(ModuleLoader& module, ScriptHost& host) {
  if (!module.Loaded()) throw std::runtime_error(module.Error());
  // Set before the first entry point runs, so the module finds it whenever it asks during its
  // start.
  host.intSysParams["#SYS#CheckDBVersion"] = 89;
  tDLLInfo info{};
  std::int32_t error = 0;
  module.INITDLL(0, 0, 3, 0, &info, &error);
  std::int32_t version = 22;
  IQP6Unknown* object = nullptr;
  if (module.GetQP6ServerInterface(&version, &host, 1, &object) != 0 || object == nullptr) {
    throw std::runtime_error("the module gave no interface object");
  }
  void* http = nullptr;
  object->QueryInterface(IID_iQP6HttpServerInterface, &http);
  // A successful query holds its own reference, so this one can go before the result is checked,
  // on both paths.
  object->Release();
  if (http == nullptr) throw std::runtime_error("no HTTP interface");
  return static_cast<iQP6HttpServerInterface*>(http);
}

}  // namespace hostsim
