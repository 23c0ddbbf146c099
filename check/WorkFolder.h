// The check's temporary folder: a folder of its own, made in the first of the system's
// temporary folders that lets it make one and whose path the module can be given as host text
// (the log file's name is such a text, in the ANSI code page). It is removed at the end.
#pragma once

#include <string>

namespace check {

struct WorkFolder {
  std::string path;     // UTF-8; empty when no folder could be made
  std::string problem;  // why not in each folder tried before (all of them, when path is empty)
};

WorkFolder MakeWorkFolder();

}  // namespace check
