// ElementInBytes: a document parsed with the place of one element's start tag among its bytes,
// so that attributes of that tag can be set while every other byte of the document stays as
// it was, in whatever encoding the document declares. The tag is found by the parser itself
// (an attribute value, a comment or a CDATA section that looks like the tag cannot mislead it),
// and its place is checked by encoding the parsed tag again and comparing the bytes.
#pragma once

#include <libxml/parser.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "SimXml.h"

namespace hostsim {

class ElementInBytes {
 public:
  using Attributes = std::vector<std::pair<std::string, std::string>>;

  // Parses as ParseXml does and looks for the first child element of the document element
  // named `child`. Throws std::runtime_error when the bytes are not a well-formed document, or
  // when that element's tag cannot be placed among them.
  ElementInBytes(std::string_view bytes, std::string_view child);
  ~ElementInBytes();
  ElementInBytes(const ElementInBytes&) = delete;
  ElementInBytes& operator=(const ElementInBytes&) = delete;

  const XmlDoc& Doc() const { return doc_; }
  // The element; null when the document element has no such child.
  xmlNode* Element() const { return element_; }

  // The document's bytes with these attributes of the element set to plain values (added at
  // the end of the tag when it lacks them). Values must need no escaping (digits, say).
  std::string WithAttributes(const Attributes& attributes) const;

 private:
  static void OnStartElement(void* context, const xmlChar* name, const xmlChar* prefix,
                             const xmlChar* uri, int namespaceCount, const xmlChar** namespaces,
                             int attributeCount, int defaultedCount, const xmlChar** attributes);
  // During the parse: records where the tag that the parser has just read stands.
  void Place(xmlParserCtxt& parser);
  // How many of the document's bytes lie before the parser's input position; nullopt when
  // that cannot be told.
  std::optional<std::size_t> BytesBefore(const xmlParserInput& input) const;
  // UTF-8 text in the document's encoding; nullopt when it cannot be written in it.
  std::optional<std::string> Encode(std::string_view utf8) const;

  std::string_view bytes_;
  std::string child_;
  XmlDoc doc_;
  xmlNode* element_ = nullptr;
  xmlParserCtxt* parser_ = nullptr;
  xmlCharEncodingHandler* encoding_ = nullptr;  // the parser's; null for UTF-8
  std::size_t tagBegin_ = 0;                    // the '<' of the tag
  std::size_t tagEnd_ = 0;                      // its '>' or "/>"
  std::string tagText_;                         // the bytes between, as UTF-8
  std::string failure_;
};

}  // namespace hostsim
