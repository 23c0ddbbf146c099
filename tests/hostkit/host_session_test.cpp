// HostSession against the built module: the start a host makes, its end, and each failing step
// reported with the step and the module's own code.
#include <gtest/gtest.h>

#include <string>

#include "HostSession.h"
#include "LibraryPath.h"
#include "ScriptHost.h"

namespace {

using hostsim::HostSession;
using hostsim::ModuleObject;
using hostsim::SessionError;
using hostsim::SessionStep;

// The path is a macro that the build must define; LibraryPath reduces it to the file name under
// Windows.
std::string ModulePath() { return LibraryPath(ZOLODLV_MODULE_PATH); }

// The step and code of the failure `open` throws; the test fails when it throws none.
template <typename Open>
SessionError FailureOf(Open&& open) {
  // A failure of another type is not caught here and ends the test. If nothing is thrown, the
  // failure is recorded and a placeholder returned, so that the caller's checks can still run.
  try {
    open();
  } catch (const SessionError& error) {
    return error;
  }
  ADD_FAILURE() << "no step failed";
  return SessionError(SessionStep::load, 0, "none");
}

class HostSessionTest : public ::testing::Test {
 protected:
  // 89 is a database version the gate accepts; the gate test below shows 88 being refused.
  HostSessionTest() { host.intSysParams["#SYS#CheckDBVersion"] = 89; }
  // As a member it outlives the sessions that tests open in their bodies, so its count can still
  // be read after they end.
  hostsim::ScriptHost host;
};

TEST_F(HostSessionTest, StartsTheDeliveryObjectAndGivesTheHostBackAtTheEnd) {
  {
    HostSession session(ModulePath());
    const tDLLInfo info = session.Init(3);
    EXPECT_EQ(info.DLLtype, 3);
    std::int32_t version = 0;
    ModuleObject delivery = session.Open(host, hostsim::DeliveryRequest(), &version);
    EXPECT_EQ(version, 22);
    ASSERT_NE(delivery.Server(), nullptr);
    EXPECT_NE(delivery.Get<iQP6HttpServerInterface>(qp6::IID_iQP6HttpServerInterface), nullptr);
    EXPECT_NE(delivery.Get<iQP6HttpServerInterface2>(qp6::IID_iQP6HttpServerInterface2), nullptr);
    EXPECT_EQ(delivery.Get<IQP6Unknown>(qp6::IID_iQP6XMLInterface), nullptr) << "not asked for";
    EXPECT_GT(host.refs.Value(), 1) << "the object holds the host while it lives";
    // The object is released before End, while the module that made it has not yet had its
    // DONEDLL.
    delivery.Release();
    EXPECT_EQ(delivery.Server(), nullptr);
    session.End();
    // Checked before the session's destructor runs, so the drop to 1 is the work of End.
    EXPECT_EQ(host.refs.Value(), 1) << "DONEDLL lets go of the host";
    session.End();  // a second end calls nothing
  }
  EXPECT_EQ(host.refs.Value(), 1);
}

// The module keeps the host it was offered until DONEDLL, even when the gate refused it: the
// session ends with DONEDLL once it has asked for an object.
TEST_F(HostSessionTest, AGateThatRefusesIsReportedWithTheModulesCode) {
  struct GateCase {
    const char* name;
    std::int32_t database;
    std::int32_t offered;
    std::int32_t code;
    std::int32_t versionAfter;
  };
  // Each row breaks one condition: database 88 with interface 22 gives code 11, and database 89
  // with interface 23 gives code 3, with 22 written back as the version.
  const GateCase cases[] = {{"old database", 88, 22, 11, 22}, {"newer interface", 89, 23, 3, 22}};
  for (const GateCase& c : cases) {
    SCOPED_TRACE(c.name);
    host.intSysParams["#SYS#CheckDBVersion"] = c.database;
    std::int32_t version = 0;
    {
      // End is not called here, so the destructor has to finish the session after the refusal.
      HostSession session(ModulePath());
      session.Init();
      hostsim::ObjectRequest request = hostsim::DeliveryRequest();
      request.interfaceVersion = c.offered;
      const SessionError error = FailureOf([&] { session.Open(host, request, &version); });
      EXPECT_EQ(error.step, SessionStep::serverInterface);
      EXPECT_EQ(error.code, c.code);
      EXPECT_EQ(version, c.versionAfter);
    }
    EXPECT_EQ(host.refs.Value(), 1) << "DONEDLL was called at the end";
  }
}

TEST_F(HostSessionTest, AnInterfaceTheObjectDoesNotServeIsNamed) {
  HostSession session(ModulePath());
  session.Init();
  hostsim::ObjectRequest request = hostsim::DeliveryRequest();
  // Appended last, so the interfaces before it have already been handed out when this one is
  // refused and must be given back.
  request.interfaces.push_back({qp6::IID_iQP6XMLInterface, "iQP6XMLInterface"});
  const SessionError error = FailureOf([&] { session.Open(host, request); });
  EXPECT_EQ(error.step, SessionStep::queryInterface);
  EXPECT_NE(std::string(error.what()).find("iQP6XMLInterface"), std::string::npos) << error.what();
  session.End();
  EXPECT_EQ(host.refs.Value(), 1) << "what was handed out before the refusal was released";
}

TEST_F(HostSessionTest, ARefusedDllTypeIsReportedWithTheModulesCode) {
  HostSession session(ModulePath());
  // Type 1 is refused with 114, whereas the first test starts the module with type 3.
  const SessionError error = FailureOf([&] { session.Init(1); });
  EXPECT_EQ(error.step, SessionStep::initDll);
  EXPECT_EQ(error.code, 114);
}

TEST(HostSessionLoad, AFileThatIsNoModuleIsReportedAsTheLoad) {
  struct LoadCase {
    const char* name;
    std::string path;
    const char* words;
  };
  // The second row is a real library that loads but lacks INITDLL. Both rows fail in the same
  // step, so only the words tell them apart.
  const LoadCase cases[] = {{"no such file", "no-such-module-here.so", "cannot load"},
                            {"a library without the entry points", LibraryPath(ERRORS32_PATH),
                             "does not export INITDLL"}};
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The constructor does the loading, so creating the session is enough to fail and no Init is
    // needed.
    const SessionError error = FailureOf([&] { HostSession session(c.path); });
    EXPECT_EQ(error.step, SessionStep::load);
    EXPECT_NE(std::string(error.what()).find(c.words), std::string::npos) << error.what();
  }
}

}  // namespace
