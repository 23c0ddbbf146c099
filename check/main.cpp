// zolodlv-check: the command line as hostkit reads it (from UTF-16 on Windows, so a path in any
// script arrives whole), handed on as UTF-8.
#include "HostSystem.h"
#include "Runner.h"

int main(int argc, char** argv) { return check::Main(hostsim::os::Arguments(argc, argv)); }
