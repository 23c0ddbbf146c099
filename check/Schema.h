// The 200 body read back by this system's own XML library, validated against order.xsd
// (carried in the program), asked for an element's namespace or read as a tree: MSXML 6 (its
// schema cache) on Windows, libxml2 on Linux. On Windows each call does its COM work on a
// thread of its own, so the calling thread, which calls the module, stays as the host left it.
#pragma once

#include <string>
#include <utility>
#include <vector>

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

// An element or a text of a document as the library reads it: character references replaced,
// attribute values normalised as XML's rules say, neighbouring texts (CDATA too) joined.
struct ReadNode {
  std::string name;  // qualified; empty for a text
  std::string text;  // a text's characters
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<ReadNode> children;
};
// The document element with its content; texts of only blanks, tabs and line ends (the layout
// a serialiser may put between tags) are left out, comments and processing instructions too.
struct ReadDocument {
  ReadNode root;
  std::string problem;  // why there is none
};
ReadDocument ReadBack(const std::string& body);

// For the libraries' readers: the text gathered from neighbouring text nodes becomes a child of
// `element` unless it is only layout; `text` is emptied.
inline void EndText(ReadNode& element, std::string& text) {
  if (text.find_first_not_of(" \t\r\n") != std::string::npos) {
    element.children.push_back({{}, text, {}, {}});
  }
  text.clear();
}

}  // namespace check
