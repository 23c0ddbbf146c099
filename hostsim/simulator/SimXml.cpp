#include "SimXml.h"

#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <cstdint>
#include <stdexcept>

#include "HostOs.h"

namespace hostsim {
namespace {

const xmlChar* AsXml(const char* text) { return reinterpret_cast<const xmlChar*>(text); }
std::string FromXml(const xmlChar* text) {
  return text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

std::string LastParseError() {
  const xmlError* error = xmlGetLastError();
  if (error == nullptr || error->message == nullptr) return "not well-formed XML";
  std::string message = error->message;
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  return message + " (line " + std::to_string(error->line) + ")";
}

}  // namespace

XmlDoc ParseXml(std::string_view bytes) {
  // xmlReadMemory takes its size as an int, so a larger length would not survive the cast below.
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX))
    throw std::runtime_error("document too large");
  // Clears an error left by an earlier parse on this thread, which LastParseError could otherwise
  // report for this one.
  xmlResetLastError();
  // No entity substitution and no network: a stored order or a command names nothing outside.
  XmlDoc doc(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                           XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  if (!doc) throw std::runtime_error(LastParseError());
  if (xmlDocGetRootElement(doc.get()) == nullptr) throw std::runtime_error("no document element");
  return doc;
}

std::string InUtf8(std::string_view bytes) {
  const XmlDoc doc = ParseXml(bytes);
  const auto* start = reinterpret_cast<const unsigned char*>(bytes.data());
  const xmlCharEncoding marked =
      bytes.size() >= 4 ? xmlDetectCharEncoding(start, 4) : XML_CHAR_ENCODING_NONE;
  const bool markedUtf8 = marked == XML_CHAR_ENCODING_NONE || marked == XML_CHAR_ENCODING_UTF8;
  const bool declaredUtf8 =
      doc->encoding == nullptr ||
      xmlParseCharEncoding(reinterpret_cast<const char*>(doc->encoding)) == XML_CHAR_ENCODING_UTF8;
  if (markedUtf8 && declaredUtf8) return std::string(bytes);
  xmlChar* text = nullptr;
  int size = 0;
  xmlDocDumpFormatMemoryEnc(doc.get(), &text, &size, "UTF-8", 0);
  if (text == nullptr) throw std::runtime_error("the document cannot be written in UTF-8");
  std::string utf8(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
  xmlFree(text);
  return utf8;
}

xmlNode* RootOf(const XmlDoc& doc) { return xmlDocGetRootElement(doc.get()); }

xmlNode* ChildElement(xmlNode* parent, std::string_view name) {
  // A null parent gives null, so lookups can be chained and checked once at the end.
  if (parent == nullptr) return nullptr;
  for (xmlNode* child = parent->children; child != nullptr; child = child->next) {
    if (child->type == XML_ELEMENT_NODE && NameOf(child) == name) return child;
  }
  return nullptr;
}

std::string NameOf(const xmlNode* element) { return FromXml(element->name); }

std::optional<std::string> AttributeOf(xmlNode* element, const char* name) {
  xmlChar* value = xmlGetProp(element, AsXml(name));
  if (value == nullptr) return std::nullopt;
  // xmlGetProp hands over an allocated string, so it is copied before being freed.
  std::string text = FromXml(value);
  xmlFree(value);
  return text;
}

std::string EscapeAttribute(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // One pass over the input, so the ampersands of entities already written are not escaped again.
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

void InitialiseXml() {
  xmlInitParser();
  // A function-local static runs its initialiser once, so repeated calls do not register the
  // encodings again.
  static const bool encodings = [] {
    os::ProvideXmlEncodings();
    return true;
  }();
  (void)encodings;
}

}  // namespace hostsim
