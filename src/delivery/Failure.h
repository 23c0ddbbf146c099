// The message of the failure being handled, for the log lines of the request steps.
#pragma once

#include <string>

namespace delivery {

// Call only inside a catch block. The message of a std::exception (UTF-8), or a fixed text
// for anything else.
std::u16string CurrentFailureMessage();

}  // namespace delivery
