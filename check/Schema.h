// The 200 body read back by this system's own XML library and validated against order.xsd
// (carried in the program): MSXML 6's schema cache on Windows, libxml2 on Linux.
#pragma once

#include <string>

namespace check {

// Empty when the body is well-formed and valid; otherwise what the library said.
std::string SchemaProblem(const std::string& body);

}  // namespace check
