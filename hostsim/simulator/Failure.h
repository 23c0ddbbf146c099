// A failure that ends the simulator: a message for the user and the process exit code.
#pragma once

#include <stdexcept>
#include <string>

namespace hostsim {

// Exit codes of qp6-hostsim, as hostsim/README.md lists them.
enum class Exit : int {
  ok = 0,
  usage = 2,          // bad command line or configuration file
  module = 3,         // module missing, unloadable, refused by its version gate, or incomplete
  server = 4,         // the HTTP server could not listen (for example the port is in use)
  orders = 5,         // the order folder or one of its files cannot be read
  interrupted = 130,  // a second Ctrl-C ended a stop that did not finish
};

class Failure : public std::runtime_error {
 public:
  Failure(Exit code, const std::string& message) : std::runtime_error(message), code_(code) {}
  Exit code() const noexcept { return code_; }

 private:
  Exit code_;
};

}  // namespace hostsim
