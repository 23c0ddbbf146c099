// The XML service's documents and elements on libxml2.
#include "platform/xml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlsave.h>

#include <climits>
#include <memory>
#include <vector>

#include "platform/posix/libxml_support.h"
#include "platform/text.h"

namespace platform {
namespace {

using libxml::DocOf;
using libxml::ErrorCapture;
using libxml::FromXmlChars;
using libxml::NodeOf;

// No network access, no DTD loaded (no XML_PARSE_DTDLOAD), and the library's reports go to the
// capture only. A document type declaration is refused before any of its declarations is read
// (RefuseDocumentType), so a document can name no entity of its own: the only references it
// may hold are the five predefined entities and character references, which are replaced as
// they are read (XML_PARSE_NOENT). That spares libxml2 a second parse of every attribute value
// that holds a reference or a non-ASCII character; the tree is the same. NOENT is safe only
// together with that refusal. Short texts and attribute values are kept inside their nodes
// (XML_PARSE_COMPACT), which spares an allocation for most values of an order; every call of
// libxml2 that changes or frees a text knows such nodes, so the trees stay as usable by the
// XSLT processor as any other.
constexpr int kSafeParseOptions =
    XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT;

constexpr const char* kDtdRefused = "a document type declaration (DTD) is not accepted";
constexpr const char* kTooDeep = "the document's elements are nested too deeply";
constexpr const char* kNulRefused = "the document holds a NUL character, which XML does not allow";

struct ParserContextDeleter {
  void operator()(xmlParserCtxt* context) const noexcept { xmlFreeParserCtxt(context); }
};

// What the parser's callbacks note while one document is read; the parser's _private points
// to it.
struct ParseWatch {
  const char* refused = nullptr;  // why the parser was stopped, if it was
  bool namespaceError = false;
  int depth = 0;  // of the element being read
  startElementNsSAX2Func startElement = nullptr;
  endElementNsSAX2Func endElement = nullptr;
};

ParseWatch& WatchOf(void* parser) {
  return *static_cast<ParseWatch*>(static_cast<xmlParserCtxt*>(parser)->_private);
}

// Called at <!DOCTYPE ...>, before any declaration of the internal subset is read: the parser
// stops, so no entity of the document is ever declared, expanded or fetched.
void RefuseDocumentType(void* context, const xmlChar* /*name*/, const xmlChar* /*externalId*/,
                        const xmlChar* /*systemId*/) {
  libxml::CaptureFormatted(nullptr, "%s\n", kDtdRefused);
  WatchOf(context).refused = kDtdRefused;
  xmlStopParser(static_cast<xmlParserCtxt*>(context));
}

// libxml2 (2.9) stops only at an element nested deeper than its process-wide xmlParserMaxDepth
// + 1, a figure a host may change; the module's limit is counted here, and the parser stops at
// the first element beyond it, before that element enters the tree.
void CountStartElement(void* context, const xmlChar* localName, const xmlChar* prefix,
                       const xmlChar* uri, int namespaceCount, const xmlChar** namespaces,
                       int attributeCount, int defaultedCount, const xmlChar** attributes) {
  ParseWatch& watch = WatchOf(context);
  if (++watch.depth > kMaxElementDepth) {
    libxml::CaptureFormatted(nullptr, "elements nested deeper than %d levels are not accepted\n",
                             kMaxElementDepth);
    watch.refused = kTooDeep;
    xmlStopParser(static_cast<xmlParserCtxt*>(context));
    return;
  }
  if (watch.startElement != nullptr) {
    watch.startElement(context, localName, prefix, uri, namespaceCount, namespaces, attributeCount,
                       defaultedCount, attributes);
  }
}

void CountEndElement(void* context, const xmlChar* localName, const xmlChar* prefix,
                     const xmlChar* uri) {
  ParseWatch& watch = WatchOf(context);
  --watch.depth;
  if (watch.endElement != nullptr) watch.endElement(context, localName, prefix, uri);
}

// Whether a report of the parser's makes the document not well-formed as Namespaces in XML
// says: an undeclared prefix, a reserved prefix declared, one attribute named twice through two
// prefixes. A namespace name that is not a URI reference is no error there; libxml2 reports it
// among its namespace errors all the same (XML_WAR_NS_URI, XML_WAR_NS_URI_RELATIVE) and clears
// nsWellFormed for it, so the codes decide, not that flag.
bool BreaksNamespaceRules(const xmlError& error) {
  return error.domain == XML_FROM_NAMESPACE && error.level >= XML_ERR_ERROR &&
         error.code != XML_WAR_NS_URI && error.code != XML_WAR_NS_URI_RELATIVE;
}

// The parser's reports pass through here on their way to the thread's handler; one that breaks
// the namespace rules is noted in the flag the parser's _private points to.
void NoteNamespaceErrors(void* /*userData*/, xmlError* error) {
  if (error != nullptr && BreaksNamespaceRules(*error)) {
    auto* parser = static_cast<xmlParserCtxt*>(error->ctxt);
    if (parser != nullptr && parser->_private != nullptr) WatchOf(parser).namespaceError = true;
  }
  if (xmlStructuredError != nullptr) xmlStructuredError(xmlStructuredErrorContext, error);
}

XmlDocument Parse(std::string_view bytes, const char* encoding, int extraOptions) {
  libxml::EnsureLibrariesReady();
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) throw XmlError("XML document too large");
  ErrorCapture capture;
  std::unique_ptr<xmlParserCtxt, ParserContextDeleter> parser(xmlNewParserCtxt());
  if (!parser || parser->sax == nullptr) capture.Raise("out of memory creating an XML parser");
  ParseWatch watch;
  watch.startElement = parser->sax->startElementNs;
  watch.endElement = parser->sax->endElementNs;
  parser->_private = &watch;
  parser->sax->internalSubset = RefuseDocumentType;
  parser->sax->startElementNs = CountStartElement;
  parser->sax->endElementNs = CountEndElement;
  parser->sax->serror = NoteNamespaceErrors;
  libxml::DocPtr doc(xmlCtxtReadMemory(parser.get(), bytes.data(), static_cast<int>(bytes.size()),
                                       nullptr, encoding, kSafeParseOptions | extraOptions));
  // A parser stopped by a callback may still hand back a tree, marked well-formed; the stop
  // itself is the failure.
  if (watch.refused != nullptr) capture.Raise(watch.refused);
  // A namespace error leaves libxml2's tree standing; the document is still refused.
  if (!doc || !parser->wellFormed || watch.namespaceError) {
    capture.Raise("the document is not well-formed XML");
  }
  return libxml::WrapDocument(std::move(doc));
}

std::u16string QualifiedName(const xmlChar* localName, const xmlNs* ns) {
  std::u16string name;
  if (ns != nullptr && ns->prefix != nullptr) {
    name = FromXmlChars(ns->prefix);
    name += u':';
  }
  name += FromXmlChars(localName);
  return name;
}

std::u16string QualifiedName(const xmlNode* node) { return QualifiedName(node->name, node->ns); }

bool IsElementNamed(const xmlNode* node, std::u16string_view name) {
  return node->type == XML_ELEMENT_NODE && QualifiedName(node) == name;
}

XmlElement ElementHandle(const XmlElement& relative, xmlNode* node) {
  return XmlElement(std::shared_ptr<void>(relative.Handle(), node));
}

std::u16string ContentOf(const xmlNode* node) {
  std::unique_ptr<xmlChar, decltype(xmlFree)> content(xmlNodeGetContent(node), xmlFree);
  return FromXmlChars(content.get());
}

// The serialiser's output as it comes, chunk by chunk, into the final text. The serialiser
// writes a carriage return only as &#13;, so every raw LF is a line end and becomes CR LF.
int AppendWithCrLf(void* context, const char* chunk, int length) {
  auto* text = static_cast<std::string*>(context);
  try {
    std::string_view rest(chunk, static_cast<std::size_t>(length));
    for (std::size_t end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
      text->append(rest.data(), end).append("\r\n");
      rest.remove_prefix(end + 1);
    }
    text->append(rest);
  } catch (...) {
    return -1;  // the serialiser reports the failed write; no exception crosses the C library
  }
  return length;
}

// Whether a namespace name holds a character that an attribute value may not hold as it is.
bool NeedsEscaping(const xmlChar* name) {
  for (; *name != 0; ++name) {
    switch (*name) {
      case '<':
      case '>':
      case '&':
      case '"':
      case '\t':
      case '\n':
      case '\r':
        return true;
      default:
        break;
    }
  }
  return false;
}

// The name as attribute text that reads back as the same name.
std::string Escaped(const xmlChar* name) {
  std::string text;
  for (; *name != 0; ++name) {
    switch (*name) {
      case '<':
        text += "&lt;";
        break;
      case '>':
        text += "&gt;";
        break;
      case '&':
        text += "&amp;";
        break;
      case '"':
        text += "&quot;";
        break;
      case '\t':
        text += "&#9;";
        break;
      case '\n':
        text += "&#10;";
        break;
      case '\r':
        text += "&#13;";
        break;
      default:
        text += static_cast<char>(*name);
        break;
    }
  }
  return text;
}

// libxml2 2.9 writes a namespace name into its xmlns attribute as it stands, although it
// escapes every other attribute value: a name with '<', '&' or '"' comes out not well-formed,
// one with a TAB, LF or CR reads back as another name. While alive, every such name in the
// tree stands in its escaped form, which the serialiser then writes unchanged; the names are
// the tree's own again afterwards.
class EscapedNamespaceNames {
 public:
  explicit EscapedNamespaceNames(xmlDoc* doc) {
    for (xmlNode* node = doc->children; node != nullptr; node = Next(node, doc)) {
      if (node->type != XML_ELEMENT_NODE) continue;
      for (xmlNs* ns = node->nsDef; ns != nullptr; ns = ns->next) {
        if (ns->href != nullptr && NeedsEscaping(ns->href)) {
          swaps_.push_back({ns, ns->href, Escaped(ns->href)});
        }
      }
    }
    // Only now, with the list complete, do the texts stay where they are.
    for (Swap& swap : swaps_)
      swap.ns->href = reinterpret_cast<const xmlChar*>(swap.escaped.c_str());
  }
  ~EscapedNamespaceNames() {
    for (Swap& swap : swaps_) swap.ns->href = swap.original;
  }
  EscapedNamespaceNames(const EscapedNamespaceNames&) = delete;
  EscapedNamespaceNames& operator=(const EscapedNamespaceNames&) = delete;

 private:
  struct Swap {
    xmlNs* ns;
    const xmlChar* original;
    std::string escaped;
  };

  // The node after this one in document order, descending into elements only.
  static xmlNode* Next(xmlNode* node, xmlDoc* doc) {
    if (node->type == XML_ELEMENT_NODE && node->children != nullptr) return node->children;
    while (node->next == nullptr) {
      node = node->parent;
      if (node == nullptr || node == reinterpret_cast<xmlNode*>(doc)) return nullptr;
    }
    return node->next;
  }

  std::vector<Swap> swaps_;
};

// The serialiser writes the XML declaration unless it is told to leave it out.
enum class Declaration { AsWritten, LeftOut };

std::string Serialise(const XmlDocument& document, Declaration declaration) {
  libxml::EnsureLibrariesReady();
  ErrorCapture capture;
  xmlDoc* doc = DocOf(document);
  const EscapedNamespaceNames escaped(doc);
  std::string text;
  // Naming UTF-8 keeps non-ASCII characters as they are (no character references), and names
  // UTF-8 in the declaration; the tree is UTF-8 already, so its encoder changes no byte.
  const int options =
      XML_SAVE_AS_XML | (declaration == Declaration::LeftOut ? XML_SAVE_NO_DECL : 0);
  xmlSaveCtxt* save = xmlSaveToIO(AppendWithCrLf, nullptr, &text, "UTF-8", options);
  if (save == nullptr) capture.Raise("out of memory creating the serialiser");
  const long written = xmlSaveDoc(save, doc);
  // Closing flushes what is left and frees the context; negative when a write failed.
  if (xmlSaveClose(save) < 0 || written < 0) {
    capture.Raise("the document could not be serialised");
  }
  if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0) text += "\r\n";
  return text;
}

// Text that is decoded already, as NUL-free, well-formed UTF-8: the parser's default reading.
// No encoding is named to it, so that it does not run its UTF-8 to UTF-8 converter over the
// whole text; an encoding that the XML declaration names no longer applies and is ignored
// (XML_PARSE_IGNORE_ENC). Of the encodings the parser guesses from the first bytes, well-formed
// UTF-8 without NUL can only be taken for UTF-8, and a leading byte-order mark is skipped as in
// every UTF-8 document.
XmlDocument ParseDecoded(std::string_view utf8) {
  return Parse(utf8, nullptr, XML_PARSE_IGNORE_ENC);
}

}  // namespace

XmlDocument XmlDocument::ParseBytes(std::string_view bytes) { return Parse(bytes, nullptr, 0); }

XmlDocument XmlDocument::ParseText(std::u16string_view text) {
  // libxml2 would take a NUL for the end of the input and parse only what stands before it.
  if (text.find(u'\0') != std::u16string_view::npos) throw XmlError(kNulRefused);
  // The text is decoded already; an encoding named by its declaration no longer applies.
  return ParseDecoded(libxml::ToXmlChars(text));
}

XmlDocument XmlDocument::ParseUtf8(std::string_view utf8) {
  // Well-formed UTF-8 is exactly the bytes ParseText would hand the parser, so they are parsed
  // as they are; any other bytes are first decoded the way every text of the module is.
  if (!IsWellFormedUtf8(utf8)) return ParseText(Utf8ToUtf16(utf8));
  if (utf8.find('\0') != std::string_view::npos) throw XmlError(kNulRefused);
  return ParseDecoded(utf8);
}

XmlElement XmlDocument::DocumentElement() const {
  xmlNode* root = xmlDocGetRootElement(DocOf(*this));
  if (root == nullptr) throw XmlError("the document has no document element");
  return XmlElement(std::shared_ptr<void>(doc_, root));
}

std::string XmlDocument::ToUtf8() const { return Serialise(*this, Declaration::AsWritten); }

std::string XmlDocument::ToUtf8WithoutDeclaration() const {
  return Serialise(*this, Declaration::LeftOut);
}

std::u16string XmlDocument::ToText() const { return Utf8ToUtf16(ToUtf8()); }

std::u16string XmlElement::Name() const { return QualifiedName(NodeOf(*this)); }

bool XmlElement::HasChildNodes() const { return NodeOf(*this)->children != nullptr; }

std::vector<XmlElement> XmlElement::ChildElements(std::u16string_view name) const {
  std::vector<XmlElement> found;
  for (xmlNode* child = NodeOf(*this)->children; child != nullptr; child = child->next) {
    if (IsElementNamed(child, name)) found.push_back(ElementHandle(*this, child));
  }
  return found;
}

std::optional<XmlElement> XmlElement::FirstChildElement(std::u16string_view name) const {
  for (xmlNode* child = NodeOf(*this)->children; child != nullptr; child = child->next) {
    if (IsElementNamed(child, name)) return ElementHandle(*this, child);
  }
  return std::nullopt;
}

std::u16string XmlElement::SingleText() const {
  const xmlNode* node = NodeOf(*this);
  const xmlNode* child = node->children;
  if (child == nullptr) return {};
  const bool isText = child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE;
  if (!isText || child->next != nullptr) {
    throw XmlError("element \"" + libxml::ToXmlChars(QualifiedName(node)) +
                   "\" does not hold a single text");
  }
  return FromXmlChars(child->content);
}

std::optional<std::u16string> XmlElement::Attribute(std::u16string_view name) const {
  for (xmlAttr* attr = NodeOf(*this)->properties; attr != nullptr; attr = attr->next) {
    if (QualifiedName(attr->name, attr->ns) == name) {
      // libxml2 reads an attribute's value through the node interface.
      return ContentOf(reinterpret_cast<const xmlNode*>(attr));
    }
  }
  return std::nullopt;
}

}  // namespace platform
