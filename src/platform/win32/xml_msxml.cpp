// The XML service's documents and elements on MSXML 6 through COM.
#include <msxml2.h>
#include <oleauto.h>
#include <windows.h>

#include <climits>
#include <cstring>
#include <string>

#include "platform/text.h"
#include "platform/win32/msxml_support.h"
#include "platform/win32/xml_declaration.h"
#include "platform/xml.h"

namespace platform {
namespace {

using msxml::Bstr;
using msxml::Check;
using msxml::DocOf;
using msxml::NodeOf;
using msxml::Variant;

constexpr const char* kDtdRefused = "a document type declaration (DTD) is not accepted";
constexpr const char* kNulRefused = "the document holds a NUL character, which XML does not allow";

std::u16string Trimmed(std::u16string text) {
  while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r' || text.back() == u' ')) {
    text.pop_back();
  }
  return text;
}

// The parser's own reason for a failed load, with the place it names.
std::string ParseErrorText(IXMLDOMDocument2* doc) {
  qp6::Ref<IXMLDOMParseError> error;
  Bstr reason;
  if (FAILED(doc->get_parseError(error.put())) || !error ||
      FAILED(error->get_reason(reason.put()))) {
    return "the document is not well-formed XML";
  }
  std::string text = msxml::Utf8Of(Trimmed(reason.Text()));
  if (text.empty()) text = "the document is not well-formed XML";
  long line = 0;
  long column = 0;
  if (SUCCEEDED(error->get_line(&line)) && SUCCEEDED(error->get_linepos(&column)) && line > 0) {
    text += " (line " + std::to_string(line) + ", column " + std::to_string(column) + ")";
  }
  return text;
}

// A document refused for its DTD says so, whatever words the parser found for it.
[[noreturn]] void RaiseParseError(IXMLDOMDocument2* doc, bool declaresDocumentType) {
  const std::string reason = ParseErrorText(doc);
  if (declaresDocumentType) throw XmlError(std::string(kDtdRefused) + ": " + reason);
  throw XmlError(reason);
}

// Whether the source holds a document type declaration, in any of the encodings a document can
// start in that MSXML reads (single bytes, UTF-8, UTF-16 in either byte order).
bool DeclaresDocumentType(std::string_view bytes) {
  static const std::string kMarkup = "<!DOCTYPE";
  std::string littleEndian;
  std::string bigEndian;
  for (char c : kMarkup) {
    littleEndian += c;
    littleEndian += '\0';
    bigEndian += '\0';
    bigEndian += c;
  }
  return bytes.find(kMarkup) != std::string_view::npos ||
         bytes.find(littleEndian) != std::string_view::npos ||
         bytes.find(bigEndian) != std::string_view::npos;
}

bool DeclaresDocumentType(std::u16string_view text) {
  return text.find(u"<!DOCTYPE") != std::u16string_view::npos;
}

// ProhibitDTD already refuses a DTD while parsing; the check after loading keeps the promise
// even where a runtime ignores that setting.
template <typename Source>
XmlDocument Loaded(qp6::Ref<IXMLDOMDocument2> doc, HRESULT hr, VARIANT_BOOL success,
                   Source source) {
  if (FAILED(hr) || success != VARIANT_TRUE) {
    RaiseParseError(doc.get(), DeclaresDocumentType(source));
  }
  qp6::Ref<IXMLDOMDocumentType> doctype;
  if (SUCCEEDED(doc->get_doctype(doctype.put())) && doctype) throw XmlError(kDtdRefused);
  return msxml::WrapDocument(std::move(doc));
}

// MSXML reads bytes in a SAFEARRAY of VT_UI1 as a document file: the encoding comes from its
// byte-order mark or declaration.
XmlDocument LoadBytes(std::string_view bytes) {
  if (bytes.size() > static_cast<std::size_t>(LONG_MAX)) throw XmlError("XML document too large");
  qp6::Ref<IXMLDOMDocument2> doc = msxml::CreateDocument();
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
  if (array == nullptr) throw XmlError("out of memory for the document's bytes");
  Variant source;
  source.get().vt = VT_ARRAY | VT_UI1;
  source.get().parray = array;  // freed with source
  if (!bytes.empty()) {
    void* data = nullptr;
    Check(SafeArrayAccessData(array, &data), "the document's bytes could not be copied");
    std::memcpy(data, bytes.data(), bytes.size());
    SafeArrayUnaccessData(array);
  }
  VARIANT_BOOL success = VARIANT_FALSE;
  const HRESULT hr = doc->load(source.get(), &success);
  return Loaded(std::move(doc), hr, success, bytes);
}

// Every line ends with CR LF, the last one too. MSXML ends its lines with CR LF already where it
// breaks them; a bare line feed (inside text) gets its carriage return here.
std::u16string WithCrLfLines(const std::u16string& xml) {
  std::u16string text;
  text.reserve(xml.size() + xml.size() / 16 + 2);
  for (std::size_t i = 0; i < xml.size(); ++i) {
    if (xml[i] == u'\n' && (i == 0 || xml[i - 1] != u'\r')) text += u'\r';
    text += xml[i];
  }
  if (text.size() < 2 || text.compare(text.size() - 2, 2, u"\r\n") != 0) text += u"\r\n";
  return text;
}

// MSXML writes the declaration without an encoding (the text it hands out is UTF-16); the
// text leaves the module as UTF-8, and its declaration says so, as libxml2's does.
std::u16string DeclarationNamingUtf8(std::u16string text) {
  if (text.rfind(u"<?xml ", 0) != 0) return text;
  const std::size_t end = text.find(u"?>");
  if (end == std::u16string::npos) return text;
  const std::size_t key = text.find(u"encoding", 0);
  if (key == std::u16string::npos || key > end) {
    const std::size_t version = text.find(u"version", 0);
    std::size_t after = end;
    if (version != std::u16string::npos && version < end) {
      const std::size_t open = text.find_first_of(u"\"'", version);
      const std::size_t close = open < end ? text.find(text[open], open + 1) : std::u16string::npos;
      if (close != std::u16string::npos && close < end) after = close + 1;
    }
    text.insert(after, u" encoding=\"UTF-8\"");
    return text;
  }
  const std::size_t open = text.find_first_of(u"\"'", key);
  if (open == std::u16string::npos || open > end) return text;
  const std::size_t close = text.find(text[open], open + 1);
  if (close == std::u16string::npos || close > end) return text;
  text.replace(open + 1, close - open - 1, u"UTF-8");
  return text;
}

bool IsXmlBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// A text that begins with "<?xml" and a blank begins with its XML declaration (no other
// processing instruction may take that name), which ends at the first "?>"; the line end that
// MSXML writes after it goes with it.
std::u16string WithoutLeadingDeclaration(std::u16string text) {
  constexpr std::u16string_view kOpening = u"<?xml";
  if (text.size() <= kOpening.size() || text.compare(0, kOpening.size(), kOpening) != 0 ||
      !IsXmlBlank(text[kOpening.size()])) {
    return text;
  }
  std::size_t end = text.find(u"?>");
  if (end == std::u16string::npos) return text;
  end += 2;
  if (text.compare(end, 2, u"\r\n") == 0) end += 2;
  text.erase(0, end);
  return text;
}

std::u16string SerialisedWithCrLf(IXMLDOMDocument2* doc) {
  Bstr xml;
  Check(doc->get_xml(xml.put()), "the document could not be serialised", doc);
  return WithCrLfLines(xml.Text());
}

DOMNodeType TypeOf(IXMLDOMNode* node) {
  DOMNodeType type = NODE_INVALID;
  Check(node->get_nodeType(&type), "the type of an XML node could not be read", node);
  return type;
}

std::u16string NameOf(IXMLDOMNode* node) {
  Bstr name;
  Check(node->get_nodeName(name.put()), "the name of an XML node could not be read", node);
  return name.Text();
}

std::u16string ValueOf(IXMLDOMNode* node) {
  Variant value;
  Check(node->get_nodeValue(value.put()), "the value of an XML node could not be read", node);
  if (value.get().vt != VT_BSTR || value.get().bstrVal == nullptr) return {};
  return std::u16string(reinterpret_cast<const char16_t*>(value.get().bstrVal),
                        SysStringLen(value.get().bstrVal));
}

qp6::Ref<IXMLDOMNode> FirstChild(IXMLDOMNode* node) {
  qp6::Ref<IXMLDOMNode> child;
  Check(node->get_firstChild(child.put()), "the children of an XML node could not be read", node);
  return child;
}

qp6::Ref<IXMLDOMNode> NextSibling(IXMLDOMNode* node) {
  qp6::Ref<IXMLDOMNode> next;
  Check(node->get_nextSibling(next.put()), "the children of an XML node could not be read", node);
  return next;
}

// A handle of its own on node: one more COM reference.
XmlElement ElementHandle(IXMLDOMNode* node) {
  return msxml::WrapElement(qp6::Ref<IXMLDOMNode>::Share(node));
}

// Walks the child elements of parent named name, calling take(child) until it returns false.
template <typename Take>
void ForEachChildElement(IXMLDOMNode* parent, std::u16string_view name, Take take) {
  for (qp6::Ref<IXMLDOMNode> child = FirstChild(parent); child; child = NextSibling(child.get())) {
    if (TypeOf(child.get()) != NODE_ELEMENT || NameOf(child.get()) != name) continue;
    if (!take(child.get())) return;
  }
}

}  // namespace

XmlDocument XmlDocument::ParseBytes(std::string_view bytes) {
  const msxml::ErrorObjectSetAside aside;
  return LoadBytes(bytes);
}

XmlDocument XmlDocument::ParseText(std::u16string_view text) {
  const msxml::ErrorObjectSetAside aside;
  // loadXML reads its text only up to the first NUL and would parse what stands before it.
  if (text.find(u'\0') != std::u16string_view::npos) throw XmlError(kNulRefused);
  // The text is decoded already, so the encoding its declaration names no longer applies;
  // loadXML would still act on it, and refuse a name it does not know.
  qp6::Ref<IXMLDOMDocument2> doc = msxml::CreateDocument();
  Bstr source(msxml::WithoutDeclaredEncoding(text));
  VARIANT_BOOL success = VARIANT_FALSE;
  const HRESULT hr = doc->loadXML(source.get(), &success);
  return Loaded(std::move(doc), hr, success, text);
}

// loadXML reads UTF-16 text only.
XmlDocument XmlDocument::ParseUtf8(std::string_view utf8) { return ParseText(Utf8ToUtf16(utf8)); }

XmlElement XmlDocument::DocumentElement() const {
  const msxml::ErrorObjectSetAside aside;
  qp6::Ref<IXMLDOMElement> root;
  const HRESULT hr = DocOf(*this)->get_documentElement(root.put());
  if (FAILED(hr) || !root) throw XmlError("the document has no document element");
  qp6::Ref<IXMLDOMNode> node;
  Check(root->QueryInterface(IID_IXMLDOMNode, node.put_void()),
        "the document element could not be read");
  return msxml::WrapElement(std::move(node));
}

std::u16string XmlDocument::ToText() const {
  const msxml::ErrorObjectSetAside aside;
  return DeclarationNamingUtf8(SerialisedWithCrLf(DocOf(*this)));
}

std::string XmlDocument::ToUtf8() const { return Utf16ToUtf8(ToText()); }

std::string XmlDocument::ToUtf8WithoutDeclaration() const {
  const msxml::ErrorObjectSetAside aside;
  return Utf16ToUtf8(WithoutLeadingDeclaration(SerialisedWithCrLf(DocOf(*this))));
}

std::u16string XmlElement::Name() const {
  const msxml::ErrorObjectSetAside aside;
  return NameOf(NodeOf(*this));
}

bool XmlElement::HasChildNodes() const {
  const msxml::ErrorObjectSetAside aside;
  VARIANT_BOOL has = VARIANT_FALSE;
  IXMLDOMNode* node = NodeOf(*this);
  Check(node->hasChildNodes(&has), "the children of an XML node could not be read", node);
  return has == VARIANT_TRUE;
}

std::vector<XmlElement> XmlElement::ChildElements(std::u16string_view name) const {
  const msxml::ErrorObjectSetAside aside;
  std::vector<XmlElement> found;
  ForEachChildElement(NodeOf(*this), name, [&](IXMLDOMNode* child) {
    found.push_back(ElementHandle(child));
    return true;
  });
  return found;
}

std::optional<XmlElement> XmlElement::FirstChildElement(std::u16string_view name) const {
  const msxml::ErrorObjectSetAside aside;
  std::optional<XmlElement> found;
  ForEachChildElement(NodeOf(*this), name, [&](IXMLDOMNode* child) {
    found = ElementHandle(child);
    return false;
  });
  return found;
}

std::u16string XmlElement::SingleText() const {
  const msxml::ErrorObjectSetAside aside;
  IXMLDOMNode* node = NodeOf(*this);
  qp6::Ref<IXMLDOMNode> child = FirstChild(node);
  if (!child) return {};
  const DOMNodeType type = TypeOf(child.get());
  const bool isText = type == NODE_TEXT || type == NODE_CDATA_SECTION;
  if (!isText || NextSibling(child.get())) {
    throw XmlError("element \"" + msxml::Utf8Of(NameOf(node)) + "\" does not hold a single text");
  }
  return ValueOf(child.get());
}

std::optional<std::u16string> XmlElement::Attribute(std::u16string_view name) const {
  const msxml::ErrorObjectSetAside aside;
  qp6::Ref<IXMLDOMElement> element;
  if (FAILED(NodeOf(*this)->QueryInterface(IID_IXMLDOMElement, element.put_void()))) {
    return std::nullopt;
  }
  Bstr attributeName(name);
  qp6::Ref<IXMLDOMAttribute> attribute;
  const HRESULT hr = element->getAttributeNode(attributeName.get(), attribute.put());
  Check(hr, "an attribute could not be read", element.get());
  if (hr != S_OK || !attribute) return std::nullopt;
  Variant value;
  Check(attribute->get_value(value.put()), "an attribute could not be read", attribute.get());
  if (value.get().vt != VT_BSTR || value.get().bstrVal == nullptr) return std::u16string();
  return std::u16string(reinterpret_cast<const char16_t*>(value.get().bstrVal),
                        SysStringLen(value.get().bstrVal));
}

}  // namespace platform
