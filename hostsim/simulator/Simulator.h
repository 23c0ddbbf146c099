// The simulator's whole run: check the inputs, bind the port, load and start the module, serve
// until Ctrl-C or SIGTERM, then release the module's interfaces and call DONEDLL.
#pragma once

#include "Options.h"

namespace hostsim {

// Returns the exit code of a clean stop; throws Failure for the user's mistakes.
int RunSimulator(const Options& options);

}  // namespace hostsim
