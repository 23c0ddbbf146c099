// The boundary: the six exports, what INITDLL tells the host and which DLL types it takes, one
// object for each interface number, the version gate, event options.
#include <cstring>

#include "CaseHelpers.h"
#include "qp6Intf.h"

namespace check {
namespace {

constexpr const char* kDescription = "Zolo interface for delivery (http server)";

// There is no Fail branch: a missing export leaves this case as the loader's exception, and
// reaching the return is the proof.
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
  // The description is taken by its stored length, so no terminating zero is relied on.
  const std::string description(info.Description.Chars, info.Description.Length);
  const std::string expected =
      std::string("INITDLL(type 3) true, DLL type 3, version 13, \"") + kDescription + "\"";
  const std::string got = std::string("INITDLL ") + (accepted ? "true" : "false") + ", DLL type " +
                          std::to_string(info.DLLtype) + ", version " +
                          std::to_string(info.DLLVersion) + ", \"" + description + "\"";
  if (!accepted || info.DLLtype != 3 || info.DLLVersion != 13 || description != kDescription) {
    return Fail(expected, got);
  }
  return Pass(expected);
}

// The host may ask for type 0 or 3; any other type is refused with error 114, the host's
// record left as it was.
Outcome DllTypes(CaseContext& context) {
  hostsim::ModuleLoader& module = context.module.Loader();
  const std::int32_t accepted[] = {0, 3};
  // 259 is 0x103, whose low byte is 3: a module that looked at the low byte alone would wrongly
  // accept it. The other values lie around the accepted 0 and 3.
  const std::int32_t refused[] = {1, 2, 4, -1, 259};
  const std::string expected =
      "INITDLL true with DLL type 3 for types 0 and 3, the error code not written; false with "
      "error 114 and the record untouched for 1, 2, 4, -1 and 259";
  for (std::int32_t type : accepted) {
    tDLLInfo info{};
    // A start value that is neither 0 nor 114 shows any write on success, even one of 0.
    std::int32_t error = -7;
    const bool result = module.INITDLL(0, 0, type, 0, &info, &error) != qp6False;
    if (!result || info.DLLtype != 3 || error != -7) {
      return Fail(expected, "type " + std::to_string(type) + ": INITDLL " +
                                (result ? "true" : "false") + ", DLL type " +
                                std::to_string(info.DLLtype) + ", error code " +
                                std::to_string(error));
    }
  }
  for (std::int32_t type : refused) {
    tDLLInfo info;
    // A pattern instead of zeros, so that a module clearing the record before it refuses the type
    // is noticed by the memcmp below.
    std::memset(&info, 0xAB, sizeof info);
    const tDLLInfo before = info;
    // Starts at 0, so the 114 tested below must have been written by this call.
    std::int32_t error = 0;
    const bool result = module.INITDLL(0, 0, type, 0, &info, &error) != qp6False;
    const bool untouched = std::memcmp(&info, &before, sizeof info) == 0;
    if (result || error != 114 || !untouched) {
      return Fail(expected, "type " + std::to_string(type) + ": INITDLL " +
                                (result ? "true" : "false") + ", error code " +
                                std::to_string(error) + (untouched ? "" : ", the record written"));
    }
  }
  return Pass(expected);
}

// What one request for an object gave its host: the object handed out, and whether the
// object read its settings from that host (which only Initialize does).
struct Handed {
  // Used for its address alone, to tell whether two requests gave the same object; the reference
  // that keeps the object alive is in the caller's `held`.
  iQP6ServerInterface* object;
  bool readSettings;
};

// Opens one object and works out from the host's recorded calls whether its settings were read.
// The host must be new for each request, or the calls of an earlier one would count as this one's.
// The object stays in `held`, so it is still alive when the next is asked for and its address
// cannot be reused for a different object.
Handed Ask(hostsim::HostSession& session, hostsim::ScriptHost& host, std::int32_t number,
           std::vector<hostsim::ModuleObject>& held) {
  LetThrough(host);
  held.push_back(session.Open(host, hostsim::DeliveryRequest(number)));
  bool readSettings = false;
  for (const std::string& call : host.Calls()) {
    // rfind with position 0 tests whether the recorded call begins with that name, whatever
    // arguments follow it.
    if (call.rfind("ReadIntParam", 0) == 0 || call.rfind("ReadStrParam", 0) == 0) {
      readSettings = true;
    }
  }
  return {held.back().Server(), readSettings};
}

// One object per interface number, initialised once; each host of its own, so that its calls
// show which request read the object's settings.
Outcome ObjectPerNumber(CaseContext& context) {
  // The module holds the last host until DONEDLL, which the session's end calls: the hosts
  // outlive the session, and the objects go before it.
  hostsim::ScriptHost first;
  hostsim::ScriptHost again;
  hostsim::ScriptHost other;
  hostsim::HostSession session(context.module.Loader());
  session.Init();
  std::vector<hostsim::ModuleObject> held;
  const Handed seven = Ask(session, first, 7, held);
  const Handed sevenAgain = Ask(session, again, 7, held);
  const Handed eight = Ask(session, other, 8, held);
  const std::string expected =
      "number 7 asked twice: the same object, its settings read once (one Initialize); number 8: "
      "another object, which reads its own";
  const auto told = [](const char* what, const Handed& handed) {
    return std::string(what) + (handed.readSettings ? " read the settings" : " read no settings");
  };
  const std::string got = std::string(sevenAgain.object == seven.object ? "7 again: the same object"
                                                                        : "7 again: a new object") +
                          ", " + told("the first 7", seven) + ", " + told("7 again", sevenAgain) +
                          ", 8: " + (eight.object == seven.object ? "the object of 7" : "another") +
                          ", " + told("8", eight);
  // The objects are released while the session and the hosts still exist. The pointers in the
  // Handed records are not followed after this, just compared.
  held.clear();
  // Both halves matter: equal pointers show that 7 gave one object, and the missing reads on the
  // second host show that it was not initialised again. For 8 the opposite must hold on both
  // counts.
  if (sevenAgain.object != seven.object || !seven.readSettings || sevenAgain.readSettings ||
      eight.object == seven.object || !eight.readSettings) {
    return Fail(expected, got);
  }
  return Pass(expected);
}

// One call of the version gate: the database version the host reports, the interface version it
// offers, then the code and the version argument expected back. The cases fill it by position, so
// the order of the fields matters: {89, 23, 3, 22} means database 89, offer 23, code 3, argument
// changed to 22.
struct GateTry {
  std::int32_t database;
  std::int32_t offered;
  std::int32_t code;
  std::int32_t versionAfter;
};

// Calls GetQP6ServerInterface directly, without a HostSession, because a refusal is an expected
// result here and its code and version argument have to be seen. It therefore has to do the
// cleaning up itself: release the object first, then call DONEDLL while `host` still exists.
Outcome Gate(CaseContext& context, const GateTry& attempt, const char* what) {
  hostsim::ModuleLoader& module = context.module.Loader();
  hostsim::ScriptHost host;
  host.intSysParams["#SYS#CheckDBVersion"] = attempt.database;
  std::int32_t version = attempt.offered;
  IQP6Unknown* object = nullptr;
  const std::int32_t code = module.GetQP6ServerInterface(&version, &host, 1, &object);
  // The pointer is not cleared after the release; further down it is tested against null alone, to
  // tell whether an object was handed out.
  if (object != nullptr) object->Release();
  // The module keeps the host until DONEDLL; this host lives no longer than the case.
  module.DONEDLL();
  const std::string expected = std::string(what) + ": code " + std::to_string(attempt.code) +
                               ", the version argument then " +
                               std::to_string(attempt.versionAfter) +
                               (attempt.code == 0 ? ", an object" : ", no object");
  const std::string got = "code " + std::to_string(code) + ", version " + std::to_string(version) +
                          (object != nullptr ? ", an object" : ", no object");
  // An object must come exactly when the expected code is 0, so a refusal that still hands one out
  // fails, and so does a success without one.
  const bool objectRight = (attempt.code == 0) == (object != nullptr);
  if (code != attempt.code || version != attempt.versionAfter || !objectRight) {
    return Fail(expected, got);
  }
  return Pass(expected);
}

Outcome EventOptions(CaseContext& context) {
  hostsim::ModuleLoader& module = context.module.Loader();
  // All bits set is neither expected value, so an entry point that leaves its argument unwritten
  // fails. The failure text prints decimal numbers: 0x01000000 appears there as 16777216.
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
       {"dll-info-and-description", "INITDLL gives DLL type 3, version 13 and the description",
        DllInfo},
       {"dll-types",
        "INITDLL accepts DLL types 0 and 3 and refuses every other type with error 114", DllTypes},
       {"one-object-per-number",
        "the same interface number gives the same object, initialised once; another number another",
        ObjectPerNumber},
       {"gate-refuses-old-database",
        "the interface is refused to a host whose database version is below 89",
        [](CaseContext& c) {
          // Interface version 22 passes in the accepting case below, so the database version, one
          // below the limit, is the one thing that can cause this refusal.
          return Gate(c, {88, 22, 11, 22}, "database version 88");
        }},
       {"gate-refuses-newer-interface",
        "the interface is refused to a host that offers an interface version above 22",
        [](CaseContext& c) {
          // Here the database version is good and the offer is one too high; the argument must
          // come back as 22 in place of the 23 passed in.
          return Gate(c, {89, 23, 3, 22}, "interface version 23 offered");
        }},
       {"gate-accepts-this-host",
        "the interface is given to a host of database version 89 and interface version 22",
        [](CaseContext& c) {
          // Both values sit exactly on their limits, which together with the two refusals fixes
          // each limit to the exact number.
          return Gate(c, {89, 22, 0, 22}, "database 89, interface 22");
        }},
       {"event-options", "the module asks for the one server event it handles and no client events",
        EventOptions}}};
}

}  // namespace check
