// HostSession's calls in the order the host makes them, as a scripted module records them.
#include <gtest/gtest.h>

#include <string>

#include "HostSession.h"
#include "LibraryPath.h"
#include "ScriptHost.h"
#include "ScriptedModule.h"

namespace {

using hostsim::HostSession;
using hostsim::SessionError;
using hostsim::SessionStep;

class ScriptedSession : public ::testing::Test {
 protected:
  static std::string Path() { return LibraryPath(SCRIPTED_MODULE_PATH); }
  hostsim::ScriptHost host;
};

TEST_F(ScriptedSession, StartsAsksReleasesInReverseAndEndsOnce) {
  ScriptedReset("");
  {
    HostSession session(Path());
    session.Init(3);
    hostsim::ModuleObject delivery = session.Open(host, hostsim::DeliveryRequest(4));
    delivery.Release();
    session.End();
  }
  EXPECT_STREQ(ScriptedJournal(),
               "INITDLL 3;server 22 4;query http;query http2;"
               "release http2;release http;release server;DONEDLL;");
}

// Each failing step is reported with its code; what was handed out before it is released, and
// DONEDLL follows only once the module was started.
TEST_F(ScriptedSession, AFailingStepIsReportedAndTheSessionStillEndsRight) {
  struct FailCase {
    const char* name;
    const char* refused;
    bool askOther;  // also for an interface the object does not serve
    SessionStep step;
    std::int32_t code;
    const char* journal;
  };
  const FailCase cases[] = {
      {"INITDLL refused", "INITDLL", false, SessionStep::initDll, 114, "INITDLL 3;"},
      {"gate refused", "gate", false, SessionStep::serverInterface, 3,
       "INITDLL 3;server 22 1;DONEDLL;"},
      {"interface not served", "", true, SessionStep::queryInterface, QP6_E_NOINTERFACE,
       "INITDLL 3;server 22 1;query http;query other;release http;release server;DONEDLL;"}};
  for (const FailCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedReset(c.refused);
    hostsim::ObjectRequest request{22, 1, {{qp6::IID_iQP6HttpServerInterface, "http"}}};
    if (c.askOther) {
      request.interfaces.push_back({qp6::IID_iQP6XMLInterface, "iQP6XMLInterface"});
    }
    try {
      HostSession session(Path());
      session.Init();
      session.Open(host, request);
      ADD_FAILURE() << "no step failed";
    } catch (const SessionError& error) {
      EXPECT_EQ(error.step, c.step);
      EXPECT_EQ(error.code, c.code);
    }
    EXPECT_STREQ(ScriptedJournal(), c.journal);
  }
}

}  // namespace
