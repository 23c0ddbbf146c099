// A scratch folder per test with a copy of the sample orders, a configuration file, and
// helpers to start the simulator on a free port and to read what it wrote.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "SimProcess.h"

namespace e2e {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& file);
void WriteText(const fs::path& file, const std::string& text);

class SimFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The arguments of a normal start: the built module, the order copy, the logs, the config.
  std::vector<std::string> Arguments(const std::vector<std::string>& extra = {}) const;
  // Starts with Arguments(extra) on a free port and waits until it listens.
  void Start(const std::vector<std::string>& extra = {});
  // A client for the running simulator.
  httplib::Client Client() const;
  SimExit StopWith(int signal);

  // The configuration file's text; written before Start.
  std::string config = "[interface]\nLogName = zolodlv.log\nLogLevel = 2\n";

  fs::path dir;     // scratch folder of the test
  fs::path orders;  // the copy of the sample orders
  fs::path logs;
  std::unique_ptr<SimProcess> sim;
  int port = 0;
};

}  // namespace e2e
