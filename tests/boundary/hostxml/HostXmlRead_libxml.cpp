/*
 * Parses a command with libxml2 and returns the value attributes of its Prop elements in document
 * order. The document is parsed without network access, a tree walk collects the values, and input
 * that does not parse ends in an exception.
 */
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <stdexcept>

#include "../HostXmlRead.h"

namespace boundary {
namespace {

// A Prop is recorded before its children are searched, so nested ones follow it. A missing
// attribute gives an empty string, which keeps one entry per element.
void Collect(xmlNode* node, std::vector<std::string>& values) {
  for (; node != nullptr; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    if (xmlStrEqual(node->name, BAD_CAST "Prop")) {
      // xmlGetProp returns an allocated copy that the caller must free.
      std::unique_ptr<xmlChar, decltype(xmlFree)> value(xmlGetProp(node, BAD_CAST "value"),
                                                        xmlFree);
      values.emplace_back(value ? reinterpret_cast<const char*>(value.get()) : "");
    }
    Collect(node->children, values);
  }
}

}  // namespace

std::vector<std::string> PropValuesAsTheHostReadsThem(const std::string& command) {
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
      xmlReadMemory(command.data(), static_cast<int>(command.size()), nullptr, nullptr,
                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
      &xmlFreeDoc);
  if (!doc) {
    const xmlError* error = xmlGetLastError();
    throw std::runtime_error(error != nullptr && error->message != nullptr ? error->message
                                                                           : "not well-formed");
  }
  std::vector<std::string> values;
  Collect(xmlDocGetRootElement(doc.get()), values);
  return values;
}

}  // namespace boundary
