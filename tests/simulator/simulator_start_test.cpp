// Bad input at start: a clear message and the documented exit code, never a crash or a hang.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>

#include "SimFixture.h"

namespace e2e {
namespace {

struct BadStart {
  const char* name;
  int exitCode;
  const char* message;  // a part of stderr
};

// Runs the simulator with arguments that it must refuse.
class StartFailure : public SimFixture {
 protected:
  void ExpectRefusal(const std::vector<std::string>& args, const BadStart& expected) {
    SCOPED_TRACE(expected.name);
    SimProcess process(args);
    const SimExit exit = process.Wait();
    EXPECT_EQ(exit.code, expected.exitCode) << exit.out << exit.err;
    EXPECT_NE(exit.err.find(expected.message), std::string::npos) << exit.err;
    EXPECT_EQ(exit.out.find("Listening on"), std::string::npos);
  }

  // The arguments with the value after `option` replaced.
  std::vector<std::string> With(const std::string& option, const std::string& value) {
    auto args = Arguments();
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
      if (args[i] == option) args[i + 1] = value;
    }
    return args;
  }
};

// The module, the orders and the log folder in folders whose names the Windows code page of
// the host (1252 under wine) cannot hold: the Windows build reads its command line as UTF-16
// and hands the module its log file by the folder's short name. The Linux build writes the
// log file's name in the host's code page, here UTF-8.
using SimulatorStart = SimFixture;

// A path as a program of the simulator's system writes it: under wine with its drive letter
// (wine takes a path that begins with "/" for one of its own, and not every such one is found).
std::string NativePath(const fs::path& path) {
  if (!E2E_UNDER_WINE) return path.string();
  std::string windows = "Z:" + path.string();
  std::replace(windows.begin(), windows.end(), '/', '\\');
  return windows;
}

TEST_F(SimulatorStart, FoldersOutsideTheAnsiCodePageServe) {
  if (!E2E_UNDER_WINE) config += "[host]\nAnsiCodePage = UTF-8\n";
  const fs::path moduleFolder = dir / fs::path(u8"модуль-模块");
  fs::create_directories(moduleFolder);
  const fs::path module = moduleFolder / fs::path(E2E_MODULE).filename();
  fs::copy_file(E2E_MODULE, module);
  // The error service the module finds beside itself, as in the host's folder.
  fs::copy_file(E2E_ERRORS32, moduleFolder / fs::path(E2E_ERRORS32).filename());
  const fs::path ordersFolder = dir / fs::path(u8"заказы-订单");
  fs::rename(orders, ordersFolder);
  const fs::path logsFolder = dir / fs::path(u8"журнал-日志");
  auto args = Arguments();
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == "--module") args[i + 1] = NativePath(module);
    if (args[i] == "--orders") args[i + 1] = NativePath(ordersFolder);
    if (args[i] == "--logs") args[i + 1] = NativePath(logsFolder);
  }
  sim = std::make_unique<SimProcess>(args);
  port = sim->WaitListening();
  ASSERT_NE(port, 0) << sim->Out() << sim->Err();
  const auto res = Client().Get("/zolo_getorder/1001.xml");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  const SimExit exit = StopWith(SIGINT);
  EXPECT_EQ(exit.code, 0) << exit.err;
  const std::string log = ReadText(logsFolder / "zolodlv.log");
  EXPECT_NE(log.find("Interface initialized"), std::string::npos) << log;
}

TEST_F(StartFailure, ModuleMissingUnloadableOrIncomplete) {
  WriteText(dir / "fake.so", "not a library");
  ExpectRefusal(With("--module", (dir / "absent.so").string()), {"missing", 3, "does not exist"});
  ExpectRefusal(With("--module", (dir / "fake.so").string()), {"unloadable", 3, "cannot load"});
  // A real library without the host's entry points.
  ExpectRefusal(With("--module", E2E_ERRORS32), {"no exports", 3, "does not export INITDLL"});
}

TEST_F(StartFailure, VersionGateRefuses) {
  const std::string base = config;
  config = base + "[host]\nInterfaceVersion = 23\n";
  ExpectRefusal(Arguments(), {"newer interface", 3, "supports interface version 22 at most"});
  config = base + "[system]\n#SYS#CheckDBVersion = 88\n";
  ExpectRefusal(Arguments(), {"old database", 3, "needs a newer database"});
}

TEST_F(StartFailure, PortInUse) {
  const int holder = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(holder, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(holder, 1), 0);
  socklen_t length = sizeof address;
  ::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length);
  const int busy = ntohs(address.sin_port);
  ExpectRefusal(With("--port", std::to_string(busy)),
                {"port in use", 4, "cannot listen on 127.0.0.1:"});
  ::close(holder);
}

TEST_F(StartFailure, UnreadableOrders) {
  ExpectRefusal(With("--orders", (dir / "absent").string()), {"no folder", 5, "does not exist"});
  WriteText(orders / "bad.xml", "<QP6QueryResult Status=\"Ok\"><Order>");
  ExpectRefusal(Arguments(), {"not well-formed", 5, "bad.xml"});
  WriteText(orders / "bad.xml", "<Answer/>");
  ExpectRefusal(Arguments(), {"wrong element", 5, "not <QP6QueryResult>"});
}

TEST_F(StartFailure, BadConfigurationOrCommandLine) {
  config = "[interface]\nLogLevel = two\n";
  ExpectRefusal(Arguments(),
                {"not a number", 2, "host.ini:2: LogLevel: 'two' is not a 32-bit integer"});
  config = "[interface]\nLogColour = red\n";
  ExpectRefusal(Arguments(), {"unknown setting", 2, "unknown setting 'LogColour'"});
  ExpectRefusal(With("--config", (dir / "absent.ini").string()), {"no file", 2, "does not exist"});
  ExpectRefusal(With("--port", "80000"), {"bad port", 2, "not a port number"});
  ExpectRefusal(Arguments({"--get-through", "POST"}), {"bad route", 2, "neither getHTTPContent"});
  ExpectRefusal(Arguments({"--body-time", "0"}),
                {"bad body time", 2, "not a number of milliseconds"});
  auto unknown = Arguments();
  unknown.push_back("--verbose");
  unknown.push_back("yes");
  ExpectRefusal(unknown, {"unknown option", 2, "unknown option '--verbose'"});
  auto last = Arguments();
  last.push_back("--version");
  ExpectRefusal(last, {"unknown option, last", 2, "unknown option '--version'"});
  auto noValue = Arguments();
  noValue.push_back("--port");
  ExpectRefusal(noValue, {"no value", 2, "--port needs a value"});
}

}  // namespace
}  // namespace e2e
