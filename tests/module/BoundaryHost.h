// What every boundary test needs: the built module loaded by its path, a scripted host with its
// XML command interface, and the calls a host makes to get and drive the module's objects.
// Nothing here reaches the module except through its file, its six exports and its slots.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "HostSession.h"
#include "HostSystem.h"
#include "MemoryStream.h"
#include "Ref.h"
#include "ScriptHost.h"
#include "ScriptXml.h"
#include "UnderWine.h"
#include "qp6Intf.h"

namespace boundary {

// The path of the built module, fixed at build time.
std::string ModulePath();

using testsupport::UnderWine;

// A shared host-answer fixture of tests/fixtures, whole.
std::string Fixture(const std::string& name);

// Asks an object of the module for another of its interfaces; null when it refuses.
template <typename I>
qp6::Ref<I> Query(IQP6Unknown* from, const tGUID& iid) {
  qp6::Ref<I> served;
  if (from == nullptr || from->QueryInterface(iid, served.put_void()) != QP6_S_OK) return {};
  return served;
}

// A host with the module loaded and started (INITDLL with type 3). The host's database version
// passes the server gate unless a test changes it; the XML command interface is served.
// TearDown calls DONEDLL and checks that the module gave back every host reference and host
// buffer it took.
class BoundaryTest : public ::testing::Test {
 protected:
  BoundaryTest();
  void SetUp() override;
  void TearDown() override;

  // GetQP6ServerInterface as the host calls it: offered interface version 22.
  std::int32_t GetServer(std::int32_t number, IQP6Unknown** intf, std::int32_t offered = 22);
  // The server interface of object `number`, which must be handed out.
  qp6::Ref<iQP6ServerInterface> Server(std::int32_t number);

  // A delivery object as the host's HTTP server holds it, opened through the session.
  struct Delivery {
    hostsim::ModuleObject object;
    iQP6HttpServerInterface* http() const {
      return object.Get<iQP6HttpServerInterface>(qp6::IID_iQP6HttpServerInterface);
    }
    iQP6HttpServerInterface2* http2() const {
      return object.Get<iQP6HttpServerInterface2>(qp6::IID_iQP6HttpServerInterface2);
    }
  };
  Delivery Open(std::int32_t number = 1);

  // A log file of this test's own (the interface's text parameter 0) and its content.
  std::filesystem::path LogPath() const { return dir_ / "zolo.log"; }
  void UseLog(std::int32_t level, bool testMode);
  std::string LogText() const;
  // The log split into lines, without their line ends.
  std::vector<std::string> LogLines() const;
  // Waits until the log holds `piece` (the log thread writes in the background).
  bool WaitForLog(const std::string& piece,
                  std::chrono::milliseconds limit = std::chrono::seconds(5)) const;

  // The requests that reached the XML command interface, as UTF-8 text.
  std::vector<std::string> Requests() const;
  std::size_t CountRequests(const std::string& piece) const;

  hostsim::ScriptHost host;
  hostsim::ScriptXml xml{host};
  // The module as the host holds it: loaded and given INITDLL in SetUp, DONEDLL in TearDown.
  std::unique_ptr<hostsim::HostSession> hostSession;
  hostsim::ModuleLoader* module = nullptr;  // the session's, for the tests of single entry points

 private:
  std::filesystem::path dir_;
};

// One HTTP request through the module's handlers, with fresh host streams.
struct HttpAnswer {
  std::int32_t status;
  std::string body;                // what reached the response stream
  std::vector<std::string> calls;  // the response stream's calls
};
// getHTTPContent with the URL as UTF-8 text; the status starts as `initial`.
HttpAnswer Get(iQP6HttpServerInterface* http, const std::string& url, std::int32_t initial = 0);
// getHTTPContent2 with a request document; the status starts as `initial`.
HttpAnswer Get2(iQP6HttpServerInterface2* http, const std::string& request,
                std::int32_t initial = 0);
// Whether a 200 body begins with the line the delivery service is promised,
// <?xml version="1.0" encoding="UTF-8"?> and CR LF, and holds no other XML declaration.
::testing::AssertionResult LedByTheBodyDeclaration(const std::string& body);
// The request document of getHTTPContent2 for a URL and a method (none when empty).
std::string RequestDocument(const std::string& url, const std::string& method);

// Names parameterised cases by their `name` field.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
  return param.param.name;
}

// The stamp "dd.mm.yyyy hh:mm:ss:zzz" is 23 characters long.
bool IsStamp(const std::string& text);
// Whether every message of `stamped` appears in `log` in this order, each right after a
// well-formed stamp. On failure `why` names the first one missing.
bool InOrder(const std::string& log, const std::vector<std::string>& stamped, std::string* why);

// The commands the module sends, in the envelope, for an external id already escaped as
// attribute text.
std::string GetOrderRequest(const std::string& escapedId);
std::string VoidOrderRequest(const std::string& escapedId, std::int32_t reason,
                             std::int32_t station);

}  // namespace boundary
