/*
 * Reads XML through MSXML 6 and returns what that parser reports, as UTF-8 strings. Both public
 * functions load their text into a fresh document, list elements by tag name and copy out what
 * they need: the namespace of the first element with a given qualified name, or the value
 * attribute of each Prop element. Failures surface as std::runtime_error. Nothing is kept between
 * calls except the thread's COM initialisation.
 */
#include <msxml2.h>
#include <objbase.h>
#include <oleauto.h>
#include <windows.h>

#include <stdexcept>
#include <utility>

#include "../HostXmlRead.h"
#include "WideText.h"
#include "msxml_com.h"

namespace boundary {
namespace {

using bare::Bstr;
using bare::kClsidDomDocument60;

// The first conversion call only measures, the second fills the string. Because the length is
// passed explicitly, no terminator is counted in the result, and a length of 0 gives an empty
// string.
std::string Utf8(const wchar_t* text, int length) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(), n, nullptr, nullptr);
  return utf8;
}

// S_FALSE counts as success here, so callers must handle "nothing found" results themselves.
void Check(HRESULT hr, const char* what) {
  if (FAILED(hr)) throw std::runtime_error(what);
}

// The text as MSXML 6 reads it, handed over as UTF-16, so its declaration (which names UTF-8)
// is left out.
void Load(qp6::Ref<IXMLDOMDocument>& doc, const std::string& utf8) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);  // the result does not matter: COM is ready
  Check(CoCreateInstance(kClsidDomDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                         doc.put_void()),
        "MSXML 6 is not available");
  Check(doc->put_async(VARIANT_FALSE), "MSXML refused synchronous loading");
  std::string text = utf8;
  // For example, in <?xml version="1.0"?><a/> the "?>" is at 19, so 21 characters go and <a/>
  // remains.
  if (text.rfind("<?xml", 0) == 0) text.erase(0, text.find("?>") + 2);
  const Bstr source(hostsim::os::Utf16(text));
  VARIANT_BOOL loaded = VARIANT_FALSE;
  // Check would not do here: loadXML reports malformed text with S_FALSE, which FAILED does not
  // catch.
  if (doc->loadXML(source.b, &loaded) != S_OK || loaded != VARIANT_TRUE) {
    throw std::runtime_error("MSXML: the document is not well-formed");
  }
}

}  // namespace

std::string NamespaceAsTheHostReadsIt(const std::string& document,
                                      const std::string& qualifiedName) {
  qp6::Ref<IXMLDOMDocument> doc;
  Load(doc, document);
  const Bstr all(L"*");
  qp6::Ref<IXMLDOMNodeList> elements;
  Check(doc->getElementsByTagName(all.b, elements.put()), "MSXML could not list the elements");
  long count = 0;
  Check(elements->get_length(&count), "MSXML could not count the elements");
  qp6::Ref<IXMLDOMNode> node;
  for (long i = 0; i < count && node.get() == nullptr; ++i) {
    qp6::Ref<IXMLDOMNode> candidate;
    Check(elements->get_item(i, candidate.put()), "MSXML could not read an element");
    BSTR name = nullptr;
    Check(candidate->get_nodeName(&name), "MSXML could not read an element's name");
    const bool match = Utf8(name, static_cast<int>(SysStringLen(name))) == qualifiedName;
    SysFreeString(name);
    // The swap keeps the matching node beyond this iteration and, by filling node, ends the loop
    // at the first match in document order.
    if (match) std::swap(node, candidate);
  }
  if (node.get() == nullptr) throw std::runtime_error("no element " + qualifiedName);
  BSTR uri = nullptr;
  Check(node->get_namespaceURI(&uri), "MSXML could not read the namespace");
  // An element in no namespace yields a null string, returned as empty; SysFreeString accepts
  // null.
  std::string name = uri != nullptr ? Utf8(uri, static_cast<int>(SysStringLen(uri))) : "";
  SysFreeString(uri);
  return name;
}

std::vector<std::string> PropValuesAsTheHostReadsThem(const std::string& command) {
  qp6::Ref<IXMLDOMDocument> doc;
  Load(doc, command);
  const Bstr tag(L"Prop");
  qp6::Ref<IXMLDOMNodeList> props;
  Check(doc->getElementsByTagName(tag.b, props.put()), "MSXML could not list the Prop elements");
  long count = 0;
  Check(props->get_length(&count), "MSXML could not count the Prop elements");
  std::vector<std::string> values;
  const Bstr name(L"value");
  for (long i = 0; i < count; ++i) {
    qp6::Ref<IXMLDOMNode> node;
    qp6::Ref<IXMLDOMElement> element;
    Check(props->get_item(i, node.put()), "MSXML could not read a Prop element");
    // getAttribute belongs to the element interface, while the list hands out plain nodes.
    Check(node->QueryInterface(IID_IXMLDOMElement, element.put_void()),
          "a Prop node is no element");
    VARIANT value;
    VariantInit(&value);
    Check(element->getAttribute(name.b, &value), "MSXML could not read a value attribute");
    // A missing attribute comes back as VT_NULL and still adds an empty string, so the result has
    // one entry per Prop, in document order.
    values.push_back(value.vt == VT_BSTR
                         ? Utf8(value.bstrVal, static_cast<int>(SysStringLen(value.bstrVal)))
                         : std::string());
    VariantClear(&value);
  }
  return values;
}

}  // namespace boundary
