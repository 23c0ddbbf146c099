/*
 * Gives each test its own temporary folder and runs one simulator process against it. Start writes
 * the configuration, launches the process and waits for its port, which Client then uses. So
 * changes to the configuration text must come before Start, and Client and StopWith after it.
 */
#include "SimFixture.h"

#include <signal.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

namespace e2e {

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

void SimFixture::SetUp() {
  // mkdtemp replaces the six X in place, so the string holds the real folder name afterwards.
  std::string pattern = (fs::temp_directory_path() / "qp6-hostsim-e2e-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  dir = pattern;
  orders = dir / "orders";
  logs = dir / "logs";
  // Without the recursive option only the files directly in the sample folder are copied, not its
  // subfolders.
  fs::copy(E2E_SAMPLE_ORDERS, orders);
}

void SimFixture::TearDown() {
  // Ends the process first, so that it cannot write into the folder while it is being removed.
  sim.reset();
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

std::vector<std::string> SimFixture::Arguments(const std::vector<std::string>& extra) const {
  WriteText(dir / "host.ini", config);
  std::vector<std::string> args = {E2E_SIMULATOR,
                                   "--module",
                                   E2E_MODULE,
                                   "--orders",
                                   orders.string(),
                                   "--logs",
                                   logs.string(),
                                   "--config",
                                   (dir / "host.ini").string(),
                                   "--port",
                                   "0"};
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

void SimFixture::Start(const std::vector<std::string>& extra) {
  sim = std::make_unique<SimProcess>(Arguments(extra));
  port = sim->WaitListening();
  // The assertion leaves only this function, so a test's own body goes on after a failed start.
  ASSERT_NE(port, 0) << "the simulator did not start:\n" << sim->Out() << sim->Err();
}

httplib::Client SimFixture::Client() const {
  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(30, 0);
  return client;
}

SimExit SimFixture::StopWith(int signal) { return sim->Stop(signal); }

}  // namespace e2e
