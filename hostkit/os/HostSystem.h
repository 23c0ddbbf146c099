// What every program of the host's side (the simulator, the site check, the tests) asks of the
// operating system about itself and its paths. HostSystem_posix.cpp and HostSystem_win32.cpp
// hold the two sides; what only one program needs stays with that program.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace hostsim::os {

// The program's arguments after its own name, in UTF-8. On Windows they are read from the
// UTF-16 command line, so that they may name files outside the ANSI code page.
std::vector<std::string> Arguments(int argc, char** argv);

// The running program's own file; argv0 when the system cannot say.
std::filesystem::path ExecutablePath(const char* argv0);

// The module's file name as the host loads it from its own folder: zolodlv.dll, or
// libzolodlv.so.
const char* ModuleFileName();

// A file's path as the host's 8-bit text (a text parameter, which the module reads in the ANSI
// code page). On Windows: in the system's code page, a path it cannot hold by the file's short
// name or, for a file not made yet, by its folder's. Elsewhere: in `codePage` (a Windows code
// page's name or number; windows-1252 when empty). Empty when the path cannot be written so.
std::string HostText(const std::filesystem::path& file, const std::string& codePage);

}  // namespace hostsim::os
