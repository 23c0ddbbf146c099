// Console: whole lines to stdout (progress, one line per request) and stderr (problems), from
// any thread, flushed at once so that a reader behind a pipe sees each line when it happens.
#pragma once

#include <string>

namespace hostsim {

void Say(const std::string& line);
void Warn(const std::string& line);

}  // namespace hostsim
