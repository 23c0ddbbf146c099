// The few libxml2 operations the simulator's host needs: parse bytes without touching the
// network or any DTD, and find elements and attributes.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace hostsim {

struct XmlDocDeleter {
  void operator()(xmlDoc* doc) const noexcept { xmlFreeDoc(doc); }
};
using XmlDoc = std::unique_ptr<xmlDoc, XmlDocDeleter>;

// Parses a whole document. Throws std::runtime_error with the parser's message when the bytes
// are not well-formed XML or hold no document element.
XmlDoc ParseXml(std::string_view bytes);

// The document in UTF-8, as a host hands over its answers: the bytes as they are when they are
// UTF-8 already (neither marked nor declared as another encoding), otherwise the document
// written out in UTF-8, with a declaration that says so. Throws std::runtime_error with the
// parser's message when the bytes are not well-formed XML.
std::string InUtf8(std::string_view bytes);

// The document element; never null for a document from ParseXml.
xmlNode* RootOf(const XmlDoc& doc);

// The first child element of `parent` with this name, or null.
xmlNode* ChildElement(xmlNode* parent, std::string_view name);

// The element's name as UTF-8.
std::string NameOf(const xmlNode* element);

// The attribute's value, or nullopt when the element does not carry it.
std::optional<std::string> AttributeOf(xmlNode* element, const char* name);

// Text for an attribute value: & < > " ' written as the predefined entities.
std::string EscapeAttribute(std::string_view text);

// Prepares libxml2 for use on many threads; call once before the first thread starts.
void InitialiseXml();

}  // namespace hostsim
