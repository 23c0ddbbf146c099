// The XML commands the module sends the host, as the host's XML command interface receives
// them (in the envelope, UTF-8): what a scripted host compares the requests it records with.
#pragma once

#include <cstdint>
#include <string>

namespace hostsim {

// For an external id already written as attribute text.
std::string GetOrderCommand(const std::string& escapedId);
std::string VoidOrderCommand(const std::string& escapedId, std::int32_t reason,
                             std::int32_t station);

}  // namespace hostsim
