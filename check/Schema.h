// The 200 body read back by this system's own XML library, validated against order.xsd
// (carried in the program) or asked for an element's namespace: MSXML 6 (its schema cache) on
// Windows, libxml2 on Linux.
#pragma once

#include <string>

namespace check {

// Empty when the body is well-formed and valid; otherwise what the library said.
std::string SchemaProblem(const std::string& body);

// The namespace name of the first element of this qualified name in the body, as the same
// library reads it from the body's bytes (UTF-8); `problem` says why there is none.
struct NamespaceRead {
  std::string name;
  std::string problem;
};
NamespaceRead ElementNamespace(const std::string& body, const std::string& qualifiedName);

}  // namespace check
