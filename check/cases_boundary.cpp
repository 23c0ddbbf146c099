// The boundary: the six exports, what INITDLL tells the host, the version gate, event options.
#include <cstring>

#include "CaseHelpers.h"
#include "qp6Intf.h"

namespace check {
namespace {

constexpr const char* kDescription = "Zolo interface for delivery (http server)";

Outcome Exports(CaseContext& context) {
  hostsim::ModuleLoader& module = context.module.Loader();  // throws with the missing name
  (void)module;
  return Pass("the six entry points");
}

Outcome DllInfo(CaseContext& context) {
  hostsim::ModuleLoader& module = context.module.Loader();
  tDLLInfo info{};
  std::int32_t error = -1;
  const bool accepted = module.INITDLL(0, 0, 3, 0, &info, &error) != qp6False;
  const std::string description(info.Description.Chars, info.Description.Length);
  const std::string expected =
      std::string("INITDLL(type 3) true, DLL type 3, version 13, \"") + kDescription + "\"";
  const std::string got = std::string("INITDLL ") + (accepted ? "true" : "false") + ", DLL type " +
                          std::to_string(info.DLLtype) + ", version " +
                          std::to_string(info.DLLVersion) + ", \"" + description + "\"";
  if (!accepted || info.DLLtype != 3 || info.DLLVersion != 13 || description != kDescription) {
    return Fail(expected, got);
  }
  tDLLInfo untouched{};
  error = 0;
  if (module.INITDLL(0, 0, 1, 0, &untouched, &error) != qp6False || error != 114) {
    return Fail("INITDLL(type 1) false with error 114", "error " + std::to_string(error));
  }
  return Pass(expected);
}

struct GateTry {
  std::int32_t database;
  std::int32_t offered;
  std::int32_t code;
  std::int32_t versionAfter;
};

Outcome Gate(CaseContext& context, const GateTry& attempt, const char* what) {
  hostsim::ModuleLoader& module = context.module.Loader();
  hostsim::ScriptHost host;
  host.intSysParams["#SYS#CheckDBVersion"] = attempt.database;
  std::int32_t version = attempt.offered;
  IQP6Unknown* object = nullptr;
  const std::int32_t code = module.GetQP6ServerInterface(&version, &host, 1, &object);
  if (object != nullptr) object->Release();
  // The module keeps the host until DONEDLL; this host lives no longer than the case.
  module.DONEDLL();
  const std::string expected = std::string(what) + ": code " + std::to_string(attempt.code) +
                               ", the version argument then " +
                               std::to_string(attempt.versionAfter) +
                               (attempt.code == 0 ? ", an object" : ", no object");
  const std::string got = "code " + std::to_string(code) + ", version " + std::to_string(version) +
                          (object != nullptr ? ", an object" : ", no object");
  const bool objectRight = (attempt.code == 0) == (object != nullptr);
  if (code != attempt.code || version != attempt.versionAfter || !objectRight) {
    return Fail(expected, got);
  }
  return Pass(expected);
}

Outcome EventOptions(CaseContext& context) {
  hostsim::ModuleLoader& module = context.module.Loader();
  tInterfaceEventOptions server = 0xFFFFFFFFu;
  tInterfaceEventOptions client = 0xFFFFFFFFu;
  module.QP6InterfaceServerEvents(0, &server);
  module.QP6InterfaceClientEvents(0, &client);
  if (server != 0x01000000u || client != 0) {
    return Fail("server options 0x01000000, client options 0",
                "server " + std::to_string(server) + ", client " + std::to_string(client));
  }
  return Pass("server options 0x01000000, client options 0");
}

}  // namespace

GroupDef BoundaryGroup() {
  return {
      "boundary",
      30,
      {{"exports", "the module exports the six entry points the host looks up", Exports},
       {"dll-info-and-description",
        "INITDLL gives DLL type 3, version 13 and the description, and refuses another type",
        DllInfo},
       {"gate-refuses-old-database",
        "the interface is refused to a host whose database version is below 89",
        [](CaseContext& c) {
          return Gate(c, {88, 22, 11, 22}, "database version 88");
        }},
       {"gate-refuses-newer-interface",
        "the interface is refused to a host that offers an interface version above 22",
        [](CaseContext& c) {
          return Gate(c, {89, 23, 3, 22}, "interface version 23 offered");
        }},
       {"gate-accepts-this-host",
        "the interface is given to a host of database version 89 and interface version 22",
        [](CaseContext& c) {
          return Gate(c, {89, 22, 0, 22}, "database 89, interface 22");
        }},
       {"event-options", "the module asks for the one server event it handles and no client events",
        EventOptions}}};
}

}  // namespace check
