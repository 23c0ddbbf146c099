// qp6-hostsim: the QP6 host's part for the module, behind a real HTTP server on localhost.
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "Console.h"
#include "Failure.h"
#include "HostOs.h"
#include "Options.h"
#include "Simulator.h"

// Parses the command line into options, then either prints the usage text or runs the simulator,
// whose result becomes the exit code; a Failure or standard exception thrown on the way ends as a
// warning and an exit code.
int main(int argc, char** argv) {
  try {
    const std::vector<std::string> args = hostsim::os::Arguments(argc, argv);
    const auto options = hostsim::ParseOptions(args, hostsim::os::ExecutablePath(argv[0]));
    if (options.help) {
      std::cout << hostsim::Usage();
      return 0;
    }
    return hostsim::RunSimulator(options);
  } catch (const hostsim::Failure& failure) {
    // Handlers are tried in order, so this one stays ahead of std::exception, which would turn a
    // Failure derived from it into exit code 1.
    hostsim::Warn(failure.what());
    return static_cast<int>(failure.code());
  } catch (const std::exception& e) {
    hostsim::Warn(std::string("unexpected failure: ") + e.what());
    return 1;
  }
}
