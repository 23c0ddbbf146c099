#include <cstdio>
#include <cwchar>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "bare_get.h"
#include "msxml_com.h"

namespace bare {
namespace {

void Check(HRESULT hr, const char* what) {
  if (FAILED(hr)) throw std::runtime_error(what);
}

void SetProperty(IXMLDOMDocument2* doc, const wchar_t* name) {
  const Bstr property(name);
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_BOOL;
  value.boolVal = std::wcscmp(name, L"ProhibitDTD") == 0 ? VARIANT_TRUE : VARIANT_FALSE;
  Check(doc->setProperty(property.b, value), "setProperty");
}

// A document with the module's settings.
void NewDocument(Com<IXMLDOMDocument2>& doc, bool settings) {
  Check(CoCreateInstance(kClsidDomDocument60, nullptr, CLSCTX_INPROC_SERVER, kIidDomDocument2,
                         reinterpret_cast<void**>(&doc.p)),
        "CoCreateInstance");
  Check(doc.p->put_async(VARIANT_FALSE), "put_async");
  if (!settings) return;
  Check(doc.p->put_validateOnParse(VARIANT_FALSE), "put_validateOnParse");
  Check(doc.p->put_preserveWhiteSpace(VARIANT_TRUE), "put_preserveWhiteSpace");
  Check(doc.p->put_resolveExternals(VARIANT_FALSE), "put_resolveExternals");
  for (const wchar_t* name : {L"ProhibitDTD", L"AllowDocumentFunction", L"AllowXsltScript"}) {
    SetProperty(doc.p, name);
  }
}

void Load(IXMLDOMDocument2* doc, const std::wstring& text) {
  const Bstr source(text);
  VARIANT_BOOL loaded = VARIANT_FALSE;
  if (doc->loadXML(source.b, &loaded) != S_OK || loaded != VARIANT_TRUE) {
    throw std::runtime_error("loadXML");
  }
  Com<IXMLDOMDocumentType> doctype;
  Check(doc->get_doctype(&doctype.p), "get_doctype");
}

// The walk over the stylesheet's elements and attributes that the module makes before it
// hands a stylesheet to MSXML.
void WalkStylesheet(IXMLDOMNode* element) {
  Bstr uri;
  Bstr base;
  element->get_namespaceURI(&uri.b);
  element->get_baseName(&base.b);
  Com<IXMLDOMNamedNodeMap> attributes;
  if (SUCCEEDED(element->get_attributes(&attributes.p)) && attributes.p != nullptr) {
    long count = 0;
    attributes.p->get_length(&count);
    for (long i = 0; i < count; ++i) {
      Com<IXMLDOMNode> attribute;
      attributes.p->get_item(i, &attribute.p);
      Bstr name;
      Bstr value;
      attribute.p->get_nodeName(&name.b);
      attribute.p->get_text(&value.b);
    }
  }
  Com<IXMLDOMNode> child;
  element->get_firstChild(&child.p);
  while (child.p != nullptr) {
    DOMNodeType type = NODE_INVALID;
    child.p->get_nodeType(&type);
    if (type == NODE_ELEMENT) WalkStylesheet(child.p);
    Com<IXMLDOMNode> next;
    child.p->get_nextSibling(&next.p);
    std::swap(child.p, next.p);
  }
}

// The output document's references, as its own count gives them: a transformation that keeps
// one of its own after it returns keeps the whole document alive.
ULONG References(IUnknown* object) {
  object->AddRef();
  return object->Release();
}

void ReportOnce(ULONG before, ULONG after) {
  static std::once_flag once;
  std::call_once(once, [&] {
    std::fprintf(stderr,
                 "transformNodeToObject: the output document's references %lu before, %lu after\n",
                 static_cast<unsigned long>(before), static_cast<unsigned long>(after));
  });
}

}  // namespace

int BareGet(const std::wstring& answer, const std::wstring& stylesheet) {
  Com<IXMLDOMDocument2> answerDoc;
  NewDocument(answerDoc, true);
  Load(answerDoc.p, answer);
  Com<IXMLDOMDocument2> style;
  NewDocument(style, true);
  Load(style.p, stylesheet);
  {
    Com<IXMLDOMElement> root;
    Com<IXMLDOMNode> node;
    Check(style.p->get_documentElement(&root.p), "get_documentElement");
    Check(root.p->QueryInterface(IID_IXMLDOMNode, reinterpret_cast<void**>(&node.p)), "QI");
    WalkStylesheet(node.p);
  }
  Com<IXMLDOMDocument2> result;
  NewDocument(result, true);
  Com<IXMLDOMNode> styleNode;
  Check(style.p->QueryInterface(IID_IXMLDOMNode, reinterpret_cast<void**>(&styleNode.p)), "QI");
  Com<IXMLDOMElement> answerRoot;
  Com<IXMLDOMNode> answerNode;
  Check(answerDoc.p->get_documentElement(&answerRoot.p), "get_documentElement");
  Check(answerRoot.p->QueryInterface(IID_IXMLDOMNode, reinterpret_cast<void**>(&answerNode.p)),
        "QI");
  Com<IXMLDOMNode> copy;
  Check(answerNode.p->cloneNode(VARIANT_TRUE, &copy.p), "cloneNode");
  Com<IXMLDOMDocument2> start;
  NewDocument(start, true);
  Com<IXMLDOMNode> appended;
  Check(start.p->appendChild(copy.p, &appended.p), "appendChild");
  Com<IXMLDOMDocument> startDoc;
  Check(start.p->QueryInterface(IID_IXMLDOMDocument, reinterpret_cast<void**>(&startDoc.p)), "QI");
  VARIANT output;
  VariantInit(&output);
  output.vt = VT_DISPATCH;
  output.pdispVal = result.p;
  const ULONG referencesBefore = References(result.p);
  Check(startDoc.p->transformNodeToObject(styleNode.p, output), "transformNodeToObject");
  ReportOnce(referencesBefore, References(result.p));
  Com<IXMLDOMElement> resultRoot;
  Com<IXMLDOMNode> resultNode;
  Check(result.p->get_documentElement(&resultRoot.p), "get_documentElement");
  Check(resultRoot.p->QueryInterface(IID_IXMLDOMNode, reinterpret_cast<void**>(&resultNode.p)),
        "QI");
  Bstr name;
  Check(resultNode.p->get_nodeName(&name.b), "get_nodeName");
  if (std::wcscmp(name.b, L"Error") != 0) {
    Bstr xml;
    Check(result.p->get_xml(&xml.b), "get_xml");
    return 200;
  }
  for (const wchar_t* attribute : {L"errortext", L"errorcode"}) {
    const Bstr attributeName(attribute);
    Com<IXMLDOMAttribute> node;
    Check(resultRoot.p->getAttributeNode(attributeName.b, &node.p), "getAttributeNode");
    VARIANT value;
    VariantInit(&value);
    Check(node.p->get_value(&value), "get_value");
    VariantClear(&value);
  }
  return 404;
}

int MinimalGet(const std::wstring& answer, const std::wstring& stylesheet) {
  Com<IXMLDOMDocument2> answerDoc;
  NewDocument(answerDoc, false);
  Load(answerDoc.p, answer);
  Com<IXMLDOMDocument2> style;
  NewDocument(style, false);
  Load(style.p, stylesheet);
  Bstr text;
  Check(answerDoc.p->transformNode(style.p, &text.b), "transformNode");
  return 0;  // the result is not read: no status
}

}  // namespace bare
