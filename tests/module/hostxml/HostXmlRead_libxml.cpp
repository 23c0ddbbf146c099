/*
 * Parses XML text with libxml2 and returns attribute values or a namespace URI as a real parser
 * sees them, with character references resolved and white space normalised. Both public functions
 * go through Read, which throws on text that is not well-formed, and then walk the tree from its
 * root element. The tree belongs to a local handle and is freed on return, so results are copied
 * into strings first.
 */
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <stdexcept>

#include "../HostXmlRead.h"

namespace boundary {
namespace {

// Loops over siblings and recurses into children, so values come in document order, an outer Prop
// before those nested in it. The name is compared without any namespace prefix.
void Collect(xmlNode* node, std::vector<std::string>& values) {
  for (; node != nullptr; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    if (xmlStrEqual(node->name, BAD_CAST "Prop")) {
      // xmlGetProp returns an allocated copy that the caller must free with xmlFree, or null when
      // the attribute is missing.
      std::unique_ptr<xmlChar, decltype(xmlFree)> value(xmlGetProp(node, BAD_CAST "value"),
                                                        xmlFree);
      // A Prop without the attribute still adds an empty string, so the result has one entry per
      // Prop.
      values.emplace_back(value ? reinterpret_cast<const char*>(value.get()) : "");
    }
    Collect(node->children, values);
  }
}

// Depth-first search for the first element whose name matches as written, prefix included. An
// element in a default namespace has no prefix and is found by its bare name.
const xmlNode* FindElement(const xmlNode* node, const std::string& qualifiedName) {
  for (; node != nullptr; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    std::string name = reinterpret_cast<const char*>(node->name);
    if (node->ns != nullptr && node->ns->prefix != nullptr) {
      name = reinterpret_cast<const char*>(node->ns->prefix) + (":" + name);
    }
    if (name == qualifiedName) return node;
    if (const xmlNode* found = FindElement(node->children, qualifiedName)) return found;
  }
  return nullptr;
}

using DocHandle = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

// With references replaced as they are read: libxml2 2.9 otherwise takes "&amp;" in a namespace
// declaration for the five characters "&#38;". The documents here declare no entities.
DocHandle Read(const std::string& text) {
  DocHandle doc(
      xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                    XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
      &xmlFreeDoc);
  if (!doc) {
    const xmlError* error = xmlGetLastError();
    throw std::runtime_error(error != nullptr && error->message != nullptr ? error->message
                                                                           : "not well-formed");
  }
  return doc;
}

}  // namespace

// An element without a namespace gives an empty string, whereas a missing element throws, so the
// two cases stay apart.
std::string NamespaceAsTheHostReadsIt(const std::string& document,
                                      const std::string& qualifiedName) {
  const DocHandle doc = Read(document);
  const xmlNode* element = FindElement(xmlDocGetRootElement(doc.get()), qualifiedName);
  if (element == nullptr) throw std::runtime_error("no element " + qualifiedName);
  return element->ns != nullptr && element->ns->href != nullptr
             ? reinterpret_cast<const char*>(element->ns->href)
             : "";
}

std::vector<std::string> PropValuesAsTheHostReadsThem(const std::string& command) {
  const DocHandle doc = Read(command);
  std::vector<std::string> values;
  Collect(xmlDocGetRootElement(doc.get()), values);
  return values;
}

}  // namespace boundary
