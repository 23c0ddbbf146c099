// The two roles of the program: the check a person starts (it runs every group in a process of
// its own and writes the report), and the process of one group (it runs that group's cases).
#pragma once

#include <string>
#include <vector>

namespace check {

// The program's whole run for the arguments after its name (UTF-8); the exit code.
int Main(const std::vector<std::string>& args);

}  // namespace check
