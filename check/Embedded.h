// Files the check carries inside its program, so that it needs nothing beside itself: its own
// error service (written to its temporary folder and loaded from there), the schema of the
// order body, the module's stylesheet for the bare XML calls of the load case, the sample
// open order the host answers with (the simulator's order 1001), and an order that meets every
// rule of the stylesheet with what the delivery service must read from it.
#pragma once

#include <string_view>

namespace check::embedded {

std::string_view ErrorService();
std::string_view OrderSchema();
std::string_view OrderStylesheet();
std::string_view SampleOrder();
std::string_view RulesOrder();
std::string_view RulesOrderBody();

}  // namespace check::embedded
