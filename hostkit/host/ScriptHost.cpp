#include "ScriptHost.h"

#include <cstdlib>
#include <cstring>

namespace hostsim {

ScriptHost::ScriptHost() = default;

ScriptHost::~ScriptHost() {
  for (auto& [p, size] : buffers_) std::free(p);
}

std::vector<std::string> ScriptHost::Calls() const {
  std::lock_guard g(mutex_);
  return calls_;
}
void ScriptHost::ClearCalls() {
  std::lock_guard g(mutex_);
  calls_.clear();
  capacities_.clear();
  paramCallers_.clear();
  objectCallers_.clear();
}
std::vector<std::int32_t> ScriptHost::TextCapacities() const {
  std::lock_guard g(mutex_);
  return capacities_;
}
std::vector<iQP6CommonInterface*> ScriptHost::ParamCallers() const {
  std::lock_guard g(mutex_);
  return paramCallers_;
}
std::vector<iQP6CommonInterface*> ScriptHost::ObjectCallers() const {
  std::lock_guard g(mutex_);
  return objectCallers_;
}
std::int64_t ScriptHost::BuffersAllocated() const {
  std::lock_guard g(mutex_);
  return allocated_;
}
std::int64_t ScriptHost::BuffersReleased() const {
  std::lock_guard g(mutex_);
  return released_;
}
std::size_t ScriptHost::LiveBuffers() const {
  std::lock_guard g(mutex_);
  return buffers_.size();
}

void ScriptHost::Record(std::string call) {
  std::lock_guard g(mutex_);
  calls_.push_back(std::move(call));
}

void ScriptHost::RecordObjectCall(iQP6CommonInterface* Intf, std::string call) {
  std::lock_guard g(mutex_);
  calls_.push_back(std::move(call));
  objectCallers_.push_back(Intf);
}

void ScriptHost::SetBuffer(void** handle, const std::string& bytes) {
  SetBufferSize(handle, static_cast<std::int32_t>(bytes.size()));
  if (*handle != nullptr) std::memcpy(*handle, bytes.data(), bytes.size());
}

std::string ScriptHost::BufferBytes(void* handle) const {
  std::lock_guard g(mutex_);
  auto it = buffers_.find(handle);
  if (it == buffers_.end()) return {};
  return std::string(static_cast<const char*>(handle), static_cast<std::size_t>(it->second));
}

// --- IUnknown ---

std::int32_t ScriptHost::QueryInterface(const tGUID& IID, void** Obj) {
  if (Obj == nullptr) return QP6_E_NOINTERFACE;
  *Obj = nullptr;
  Record("QueryInterface");
  if (IID == qp6::IID_IUnknown) {
    *Obj = static_cast<IQP6Unknown*>(this);
    refs.Add();
    return QP6_S_OK;
  }
  for (auto& [iid, s] : served) {
    if (!(iid == IID)) continue;
    if (s.object != nullptr) {
      s.object->AddRef();
      *Obj = s.object;
    }
    return s.status;
  }
  return QP6_E_NOINTERFACE;
}

std::int32_t ScriptHost::AddRef() { return refs.Add(); }
std::int32_t ScriptHost::Release() { return refs.Drop(); }

// --- Parameters ---

qp6Bool ScriptHost::AnswerText(const std::optional<std::string>& value, char* Buffer,
                               std::int32_t* Size) {
  const std::int32_t capacity = Size != nullptr ? *Size : 0;
  {
    std::lock_guard g(mutex_);
    capacities_.push_back(capacity);
    if (refuseSecondTextRead && textReadsInProtocol_ == 1) {
      textReadsInProtocol_ = 0;
      return qp6False;
    }
  }
  if (!value || Size == nullptr) return qp6False;
  const auto length = static_cast<std::int32_t>(value->size());
  const std::int32_t n = length < capacity ? length : capacity;
  if (Buffer != nullptr && n > 0) std::memcpy(Buffer, value->data(), static_cast<std::size_t>(n));
  *Size = length;
  std::lock_guard g(mutex_);
  textReadsInProtocol_ = length > capacity ? 1 : 0;
  return qp6True;
}

template <typename Map, typename Key>
static std::optional<typename Map::mapped_type> Lookup(const Map& m, const Key& k) {
  auto it = m.find(k);
  if (it == m.end()) return std::nullopt;
  return it->second;
}

qp6Bool ScriptHost::ReadIntSysParam(void*, std::int32_t CashID, const char* Name,
                                    std::int32_t* Value) {
  const std::string name = Name != nullptr ? Name : "";
  Record("ReadIntSysParam " + std::to_string(CashID) + " " + name);
  auto v = Lookup(intSysParams, name);
  if (!v || Value == nullptr) return qp6False;
  *Value = *v;
  return qp6True;
}

qp6Bool ScriptHost::ReadStrSysParam(void*, std::int32_t CashID, const char* Name, char* Buffer,
                                    std::int32_t* Size) {
  const std::string name = Name != nullptr ? Name : "";
  Record("ReadStrSysParam " + std::to_string(CashID) + " " + name);
  return AnswerText(Lookup(strSysParams, name), Buffer, Size);
}

qp6Bool ScriptHost::ReadIntParam(iQP6CommonInterface* Intf, std::int32_t Index,
                                 std::int32_t* Value) {
  Record("ReadIntParam " + std::to_string(Index));
  {
    std::lock_guard g(mutex_);
    paramCallers_.push_back(Intf);
  }
  auto v = Lookup(intParams, Index);
  if (!v || Value == nullptr) return qp6False;
  *Value = *v;
  return qp6True;
}

qp6Bool ScriptHost::ReadStrParam(iQP6CommonInterface* Intf, std::int32_t Index, char* Buffer,
                                 std::int32_t* Size) {
  Record("ReadStrParam " + std::to_string(Index));
  {
    std::lock_guard g(mutex_);
    paramCallers_.push_back(Intf);
  }
  return AnswerText(Lookup(strParams, Index), Buffer, Size);
}

// --- Host objects: answered by the object model of ScriptHost_objects.cpp ---

// --- Buffers ---

void ScriptHost::SetBufferSize(void** Handle, std::int32_t Size) {
  Record("SetBufferSize " + std::to_string(Size));
  if (Handle == nullptr) return;
  std::lock_guard g(mutex_);
  void* old = *Handle;
  if (Size <= 0) {
    if (old != nullptr && buffers_.erase(old) > 0) {
      std::free(old);
      ++released_;
    }
    *Handle = nullptr;
    return;
  }
  if (old != nullptr && buffers_.count(old) > 0) {
    void* grown = std::realloc(old, static_cast<std::size_t>(Size));
    if (grown == nullptr) return;
    buffers_.erase(old);
    buffers_[grown] = Size;
    *Handle = grown;
    return;
  }
  void* fresh = std::calloc(1, static_cast<std::size_t>(Size));
  if (fresh == nullptr) return;
  buffers_[fresh] = Size;
  ++allocated_;
  *Handle = fresh;
}

std::int32_t ScriptHost::GetBufferSize(void* Handle) {
  Record("GetBufferSize");
  std::lock_guard g(mutex_);
  auto it = buffers_.find(Handle);
  return it == buffers_.end() ? 0 : it->second;
}

}  // namespace hostsim
