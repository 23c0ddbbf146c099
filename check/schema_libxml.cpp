/*
 * Validates an XML body against the embedded order.xsd and reads bodies back through libxml2. Each
 * of the three public functions makes its own parser context, copies what it needs into plain
 * strings or structures, and then frees the tree, so no libxml2 pointer reaches a caller. Failures
 * come back as text in the result. Validation parses the body with its references left alone,
 * while the other two go through ParsedBody, which replaces them.
 */
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <libxml/xpath.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "Embedded.h"
#include "Schema.h"

namespace check {
namespace {

// The library's messages for one document, collected through its per-context hooks.
void Collect(void* context, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Collect(void* context, const char* format, ...) {
  // A longer message is cut to 511 characters. The size is tested before appending, so the
  // collected text stops growing at 1999 + 511 = 2510 bytes at most.
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  auto* out = static_cast<std::string*>(context);
  if (out->size() < 2000) *out += text;
}

void Trim(std::string& text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
}

// The body as the delivery service's reader takes it, with references replaced as they are
// read: libxml2 2.9 otherwise takes "&amp;" in a namespace declaration for the five characters
// "&#38;". The body declares no entities. Null, and `problem` says why, when it is not
// well-formed.
xmlDoc* ParsedBody(xmlParserCtxt* reader, const std::string& body, std::string& problem) {
  // NOERROR and NOWARNING only keep libxml2 from printing; the error is still recorded in the
  // context, where it is read below.
  xmlDoc* doc = xmlCtxtReadMemory(
      reader, body.data(), static_cast<int>(body.size()), nullptr, nullptr,
      XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (doc == nullptr) {
    // The error belongs to the context, so its message is copied before the caller frees that.
    const xmlError* error = xmlCtxtGetLastError(reader);
    problem = std::string("not well-formed: ") +
              (error != nullptr && error->message != nullptr ? error->message : "no reason");
    Trim(problem);
  }
  return doc;
}

std::string Utf8(const xmlChar* text) {
  return text != nullptr ? reinterpret_cast<const char*>(text) : std::string();
}

// Gives the name as written in the body: "a:Order" with a prefix, plain "Order" under a default
// namespace or none.
std::string QualifiedName(const xmlNode* node) {
  const std::string local = Utf8(node->name);
  if (node->ns == nullptr || node->ns->prefix == nullptr) return local;
  return Utf8(node->ns->prefix) + ":" + local;
}

ReadNode ElementRead(const xmlNode* element) {
  ReadNode read;
  read.name = QualifiedName(element);
  for (const xmlAttr* attribute = element->properties; attribute != nullptr;
       attribute = attribute->next) {
    // The string is allocated for the caller and must go back through xmlFree. An attribute with
    // an empty value can give null, which Utf8 turns into an empty string.
    xmlChar* value = xmlNodeListGetString(element->doc, attribute->children, 1);
    std::string name = Utf8(attribute->name);
    if (attribute->ns != nullptr && attribute->ns->prefix != nullptr) {
      name = Utf8(attribute->ns->prefix) + ":" + name;
    }
    read.attributes.emplace_back(std::move(name), Utf8(value));
    xmlFree(value);
  }
  // Text and CDATA gather into one run until a child element or the end hands it to EndText.
  // Comments and processing instructions are skipped and do not split the run.
  std::string text;
  for (const xmlNode* child = element->children; child != nullptr; child = child->next) {
    if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
      text += Utf8(child->content);
    } else if (child->type == XML_ELEMENT_NODE) {
      EndText(read, text);
      read.children.push_back(ElementRead(child));
    }
  }
  EndText(read, text);
  return read;
}

}  // namespace

std::string SchemaProblem(const std::string& body) {
  const std::string_view xsd = embedded::OrderSchema();
  std::string messages;
  xmlSchemaParserCtxt* parser = xmlSchemaNewMemParserCtxt(xsd.data(), static_cast<int>(xsd.size()));
  // The hooks must be in place before parsing, or the reason for a refused schema would be missing
  // from the messages.
  xmlSchemaSetParserErrors(parser, Collect, Collect, &messages);
  xmlSchema* schema = xmlSchemaParse(parser);
  xmlSchemaFreeParserCtxt(parser);
  if (schema == nullptr) {
    Trim(messages);
    return "order.xsd did not load: " + messages;
  }
  std::string problem;
  xmlParserCtxt* reader = xmlNewParserCtxt();
  xmlDoc* doc =
      xmlCtxtReadMemory(reader, body.data(), static_cast<int>(body.size()), nullptr, nullptr,
                        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (doc == nullptr) {
    const xmlError* error = xmlCtxtGetLastError(reader);
    problem = std::string("not well-formed: ") +
              (error != nullptr && error->message != nullptr ? error->message : "no reason given");
  } else {
    xmlSchemaValidCtxt* validator = xmlSchemaNewValidCtxt(schema);
    xmlSchemaSetValidErrors(validator, Collect, Collect, &messages);
    // Zero means valid; a positive code means invalid and a negative one an internal error, and
    // both are reported.
    if (xmlSchemaValidateDoc(validator, doc) != 0) {
      problem = "not valid against order.xsd: " + messages;
    }
    xmlSchemaFreeValidCtxt(validator);
    xmlFreeDoc(doc);
  }
  xmlFreeParserCtxt(reader);
  xmlSchemaFree(schema);
  Trim(problem);
  return problem;
}

NamespaceRead ElementNamespace(const std::string& body, const std::string& qualifiedName) {
  NamespaceRead read;
  xmlParserCtxt* reader = xmlNewParserCtxt();
  xmlDoc* doc = ParsedBody(reader, body, read.problem);
  if (doc == nullptr) {
    xmlFreeParserCtxt(reader);
    return read;
  }
  xmlXPathContext* path = xmlXPathNewContext(doc);
  // The match is on the name as written, prefix included. It stands between single quotes, so it
  // must contain none.
  const std::string expression = "//*[name()='" + qualifiedName + "']";
  xmlXPathObject* found = xmlXPathEvalExpression(BAD_CAST expression.c_str(), path);
  if (found == nullptr || found->nodesetval == nullptr || found->nodesetval->nodeNr == 0) {
    // An element in no namespace is no problem: both name and problem stay empty.
    read.problem = "no element " + qualifiedName;
  } else if (const xmlNs* ns = found->nodesetval->nodeTab[0]->ns; ns != nullptr) {
    read.name = reinterpret_cast<const char*>(ns->href);
  }
  xmlXPathFreeObject(found);
  xmlXPathFreeContext(path);
  xmlFreeDoc(doc);
  xmlFreeParserCtxt(reader);
  return read;
}

ReadDocument ReadBack(const std::string& body) {
  ReadDocument read;
  xmlParserCtxt* reader = xmlNewParserCtxt();
  if (xmlDoc* doc = ParsedBody(reader, body, read.problem); doc != nullptr) {
    // ElementRead copies the whole tree, so the document can be freed straight after.
    read.root = ElementRead(xmlDocGetRootElement(doc));
    xmlFreeDoc(doc);
  }
  xmlFreeParserCtxt(reader);
  return read;
}

}  // namespace check
