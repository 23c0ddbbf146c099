// The host's side of a command: its XML parser reads the attributes the module wrote. On
// Linux libxml2 reads them, on Windows MSXML 6, each normalising attribute values as XML 1.0
// says (a literal TAB, LF or CR becomes a blank; a character reference stays the character).
#pragma once

#include <string>
#include <vector>

namespace boundary {

// The "value" attributes of every "Prop" element of a command, in document order, as UTF-8.
// Throws std::runtime_error with the parser's message when the command is not well-formed.
std::vector<std::string> PropValuesAsTheHostReadsThem(const std::string& command);

// The namespace name of the first element of that qualified name in a document (UTF-8, an XML
// declaration allowed), as UTF-8; empty when the element is in no namespace. Throws
// std::runtime_error when the document is not well-formed or holds no such element.
std::string NamespaceAsTheHostReadsIt(const std::string& document,
                                      const std::string& qualifiedName);

}  // namespace boundary
