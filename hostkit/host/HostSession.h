// HostSession: the module started and ended as the host does it. A session loads the module by
// its path (or works on one loaded already), calls INITDLL with the host's DLL type, opens
// objects through GetQP6ServerInterface with the interface version and object number the host
// offers and asks each for the interfaces the host uses. At its end, once the objects are
// released, it calls DONEDLL once and unloads the library it loaded.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ModuleLoader.h"
#include "Ref.h"
#include "qp6Intf.h"

namespace hostsim {

// The steps of the host's start, as a failure names them.
enum class SessionStep { load, initDll, serverInterface, queryInterface };

// A step of the start that failed. The code is the module's (INITDLL's error code,
// GetQP6ServerInterface's or QueryInterface's result) or, for a load, the system's.
class SessionError : public std::runtime_error {
 public:
  SessionError(SessionStep failed, std::int32_t result, const std::string& what)
      : std::runtime_error(what), step(failed), code(result) {}

  SessionStep step;
  std::int32_t code;
};

// An interface the host asks an object for, with its name for a failure's text.
struct AskedInterface {
  tGUID iid;
  const char* name;
};

struct ObjectRequest {
  std::int32_t interfaceVersion = 22;
  std::int32_t objectNumber = 1;
  std::vector<AskedInterface> interfaces;  // asked in this order; each must be served
};

// The delivery object as the host's HTTP server opens it: both HTTP interfaces.
ObjectRequest DeliveryRequest(std::int32_t objectNumber = 1);

// One object of the module with the interfaces asked of it, released when it goes.
class ModuleObject {
 public:
  ModuleObject() = default;
  ~ModuleObject() { Release(); }
  ModuleObject(ModuleObject&& other) noexcept : held_(std::exchange(other.held_, {})) {}
  ModuleObject& operator=(ModuleObject&& other) noexcept;
  ModuleObject(const ModuleObject&) = delete;
  ModuleObject& operator=(const ModuleObject&) = delete;

  iQP6ServerInterface* Server() const;
  // An interface asked for; null when it was not.
  template <typename I>
  I* Get(const tGUID& iid) const {
    return static_cast<I*>(Find(iid));
  }
  // Releases every interface, the last one asked for first and the object's own last.
  void Release() noexcept;

 private:
  friend class HostSession;
  void* Find(const tGUID& iid) const;

  std::vector<std::pair<tGUID, qp6::Ref<IQP6Unknown>>> held_;  // the object's own interface first
};

class HostSession {
 public:
  // Loads the module at `path`, which goes again with the session. Throws SessionError (load)
  // with the loader's words when the file does not load or lacks an entry point.
  explicit HostSession(const std::string& path);
  // Works on a module loaded already, which stays loaded after the session.
  explicit HostSession(ModuleLoader& loaded);
  ~HostSession() { End(); }
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;

  ModuleLoader& Module() const { return *module_; }

  // INITDLL with the host's DLL type; what the module tells of itself. Throws SessionError
  // (initDll, the module's error code) when it refuses.
  tDLLInfo Init(std::int32_t dllType = 3);
  // GetQP6ServerInterface with the request's version and number, then QueryInterface for
  // each interface asked for. Throws SessionError (serverInterface with the module's result,
  // or queryInterface); whatever was handed out is released first. `versionAfter`, when
  // given, receives the version the module left in its argument, refused or not: after a
  // refused newer version, the one it supports.
  ModuleObject Open(iQP6HostApplication& host, const ObjectRequest& request,
                    std::int32_t* versionAfter = nullptr);
  // DONEDLL, once, when the session reached the module (INITDLL accepted, or an object asked
  // for: the module may hold the host from then on). The objects must be released first.
  void End() noexcept;

 private:
  std::unique_ptr<ModuleLoader> owned_;
  ModuleLoader* module_ = nullptr;
  bool started_ = false;
};

}  // namespace hostsim
