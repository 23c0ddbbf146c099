#include "HostSession.h"

namespace hostsim {

ObjectRequest DeliveryRequest(std::int32_t objectNumber) {
  return {22,
          objectNumber,
          {{qp6::IID_iQP6HttpServerInterface, "iQP6HttpServerInterface"},
           {qp6::IID_iQP6HttpServerInterface2, "iQP6HttpServerInterface2"}}};
}

ModuleObject& ModuleObject::operator=(ModuleObject&& other) noexcept {
  if (this != &other) {
    Release();
    held_ = std::exchange(other.held_, {});
  }
  return *this;
}

iQP6ServerInterface* ModuleObject::Server() const {
  return held_.empty() ? nullptr : static_cast<iQP6ServerInterface*>(held_.front().second.get());
}

void* ModuleObject::Find(const tGUID& iid) const {
  for (auto asked = held_.begin() + (held_.empty() ? 0 : 1); asked != held_.end(); ++asked) {
    if (asked->first == iid) return asked->second.get();
  }
  return nullptr;
}

void ModuleObject::Release() noexcept {
  while (!held_.empty()) held_.pop_back();
}

HostSession::HostSession(const std::string& path)
    : owned_(std::make_unique<ModuleLoader>(path)), module_(owned_.get()) {
  if (!module_->Loaded()) {
    throw SessionError(SessionStep::load, static_cast<std::int32_t>(module_->LoadErrorCode()),
                       module_->Error());
  }
}

HostSession::HostSession(ModuleLoader& loaded) : module_(&loaded) {
  if (!module_->Loaded()) {
    throw SessionError(SessionStep::load, static_cast<std::int32_t>(module_->LoadErrorCode()),
                       module_->Error());
  }
}

tDLLInfo HostSession::Init(std::int32_t dllType) {
  tDLLInfo info{};
  std::int32_t error = 0;
  if (module_->INITDLL(0, 0, dllType, 0, &info, &error) == qp6False) {
    throw SessionError(SessionStep::initDll, error,
                       "INITDLL refused DLL type " + std::to_string(dllType) + " with error code " +
                           std::to_string(error));
  }
  started_ = true;
  return info;
}

ModuleObject HostSession::Open(iQP6HostApplication& host, const ObjectRequest& request,
                               std::int32_t* versionAfter) {
  std::int32_t version = request.interfaceVersion;
  IQP6Unknown* server = nullptr;
  started_ = true;
  const std::int32_t code =
      module_->GetQP6ServerInterface(&version, &host, request.objectNumber, &server);
  if (versionAfter != nullptr) *versionAfter = version;
  ModuleObject object;
  // A refusing gate leaves the argument alone, so it holds nothing of the module's then.
  if (code != 0) {
    throw SessionError(SessionStep::serverInterface, code,
                       "GetQP6ServerInterface failed with code " + std::to_string(code));
  }
  if (server == nullptr) {
    throw SessionError(SessionStep::serverInterface, code,
                       "GetQP6ServerInterface gave no interface");
  }
  object.held_.emplace_back(qp6::IID_iQP6ServerInterface, qp6::Ref<IQP6Unknown>::Adopt(server));
  for (const AskedInterface& asked : request.interfaces) {
    void* p = nullptr;
    const std::int32_t result = server->QueryInterface(asked.iid, &p);
    if (result != QP6_S_OK || p == nullptr) {
      throw SessionError(SessionStep::queryInterface, result,
                         std::string("the module's interface does not serve ") + asked.name);
    }
    object.held_.emplace_back(asked.iid,
                              qp6::Ref<IQP6Unknown>::Adopt(static_cast<IQP6Unknown*>(p)));
  }
  return object;
}

void HostSession::End() noexcept {
  if (!started_) return;
  started_ = false;
  if (module_->DONEDLL != nullptr) module_->DONEDLL();
}

}  // namespace hostsim
