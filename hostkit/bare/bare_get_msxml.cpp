/*
 * Performs one stylesheet transformation through MSXML's COM interfaces, in a full and a short
 * way. BareGet loads both texts into configured documents, walks the stylesheet, transforms a copy
 * of the answer into a further document and turns the result's root name into a status; MinimalGet
 * loads both and asks for the result as a string. Both build on NewDocument and Load, and a
 * failure that Check sees leaves as std::runtime_error. COM must already be initialised on the
 * calling thread, as nothing here does it.
 */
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
  // ProhibitDTD is switched on, while AllowDocumentFunction and AllowXsltScript are switched off.
  value.boolVal = std::wcscmp(name, L"ProhibitDTD") == 0 ? VARIANT_TRUE : VARIANT_FALSE;
  Check(doc->setProperty(property.b, value), "setProperty");
}

// A document with the module's settings.
void NewDocument(qp6::Ref<IXMLDOMDocument2>& doc, bool settings) {
  Check(CoCreateInstance(kClsidDomDocument60, nullptr, CLSCTX_INPROC_SERVER, kIidDomDocument2,
                         doc.put_void()),
        "CoCreateInstance");
  // Set even without the other settings: loading is then synchronous, and the document is fully
  // parsed when loadXML returns.
  Check(doc->put_async(VARIANT_FALSE), "put_async");
  if (!settings) return;
  Check(doc->put_validateOnParse(VARIANT_FALSE), "put_validateOnParse");
  Check(doc->put_preserveWhiteSpace(VARIANT_TRUE), "put_preserveWhiteSpace");
  Check(doc->put_resolveExternals(VARIANT_FALSE), "put_resolveExternals");
  for (const wchar_t* name : {L"ProhibitDTD", L"AllowDocumentFunction", L"AllowXsltScript"}) {
    SetProperty(doc.get(), name);
  }
}

void Load(IXMLDOMDocument2* doc, const std::wstring& text) {
  const Bstr source(text);
  VARIANT_BOOL loaded = VARIANT_FALSE;
  // A text that is not well formed makes loadXML return S_FALSE, which Check would let pass as a
  // success code, so both the result and the flag are tested.
  if (doc->loadXML(source.b, &loaded) != S_OK || loaded != VARIANT_TRUE) {
    throw std::runtime_error("loadXML");
  }
  qp6::Ref<IXMLDOMDocumentType> doctype;
  // A document without a DOCTYPE answers S_FALSE and leaves the pointer null, which Check accepts.
  Check(doc->get_doctype(doctype.put()), "get_doctype");
}

// The walk over the stylesheet's elements and attributes that the module makes before it
// hands a stylesheet to MSXML.
void WalkStylesheet(IXMLDOMNode* element) {
  // The values read are dropped; only the calls count. The walk is depth-first and recurses once
  // per level of element nesting.
  Bstr uri;
  Bstr base;
  element->get_namespaceURI(&uri.b);
  element->get_baseName(&base.b);
  qp6::Ref<IXMLDOMNamedNodeMap> attributes;
  if (SUCCEEDED(element->get_attributes(attributes.put())) && attributes.get() != nullptr) {
    long count = 0;
    attributes->get_length(&count);
    for (long i = 0; i < count; ++i) {
      qp6::Ref<IXMLDOMNode> attribute;
      attributes->get_item(i, attribute.put());
      Bstr name;
      Bstr value;
      attribute->get_nodeName(&name.b);
      attribute->get_text(&value.b);
    }
  }
  qp6::Ref<IXMLDOMNode> child;
  element->get_firstChild(child.put());
  while (child.get() != nullptr) {
    DOMNodeType type = NODE_INVALID;
    child->get_nodeType(&type);
    if (type == NODE_ELEMENT) WalkStylesheet(child.get());
    qp6::Ref<IXMLDOMNode> next;
    child->get_nextSibling(next.put());
    // The sibling becomes the current node, and the old one moves into next, whose scope ends
    // here.
    std::swap(child, next);
  }
}

// The output document's references, as its own count gives them: a transformation that keeps
// one of its own after it returns keeps the whole document alive.
ULONG References(IUnknown* object) {
  // The pair leaves the count as it was. Release returns the count after its decrement, so the
  // figure includes the references the caller holds.
  object->AddRef();
  return object->Release();
}

void ReportOnce(ULONG before, ULONG after) {
  static std::once_flag once;
  // Only the first transformation in the process prints; the flag also covers calls from several
  // threads.
  std::call_once(once, [&] {
    std::fprintf(stderr,
                 "transformNodeToObject: the output document's references %lu before, %lu after\n",
                 static_cast<unsigned long>(before), static_cast<unsigned long>(after));
  });
}

}  // namespace

int BareGet(const std::wstring& answer, const std::wstring& stylesheet) {
  qp6::Ref<IXMLDOMDocument2> answerDoc;
  NewDocument(answerDoc, true);
  Load(answerDoc.get(), answer);
  qp6::Ref<IXMLDOMDocument2> style;
  NewDocument(style, true);
  Load(style.get(), stylesheet);
  {
    qp6::Ref<IXMLDOMElement> root;
    qp6::Ref<IXMLDOMNode> node;
    Check(style->get_documentElement(root.put()), "get_documentElement");
    Check(root->QueryInterface(IID_IXMLDOMNode, node.put_void()), "QI");
    WalkStylesheet(node.get());
  }
  qp6::Ref<IXMLDOMDocument2> result;
  NewDocument(result, true);
  qp6::Ref<IXMLDOMNode> styleNode;
  Check(style->QueryInterface(IID_IXMLDOMNode, styleNode.put_void()), "QI");
  qp6::Ref<IXMLDOMElement> answerRoot;
  qp6::Ref<IXMLDOMNode> answerNode;
  Check(answerDoc->get_documentElement(answerRoot.put()), "get_documentElement");
  Check(answerRoot->QueryInterface(IID_IXMLDOMNode, answerNode.put_void()), "QI");
  qp6::Ref<IXMLDOMNode> copy;
  // appendChild moves a node out of its old parent, so a deep copy is appended and the answer
  // document stays whole.
  Check(answerNode->cloneNode(VARIANT_TRUE, copy.put()), "cloneNode");
  qp6::Ref<IXMLDOMDocument2> start;
  NewDocument(start, true);
  qp6::Ref<IXMLDOMNode> appended;
  Check(start->appendChild(copy.get(), appended.put()), "appendChild");
  qp6::Ref<IXMLDOMDocument> startDoc;
  Check(start->QueryInterface(IID_IXMLDOMDocument, startDoc.put_void()), "QI");
  VARIANT output;
  VariantInit(&output);
  output.vt = VT_DISPATCH;
  // The variant borrows the pointer without an AddRef, so it must not be cleared; result keeps the
  // document alive through the call.
  output.pdispVal = result.get();
  const ULONG referencesBefore = References(result.get());
  Check(startDoc->transformNodeToObject(styleNode.get(), output), "transformNodeToObject");
  ReportOnce(referencesBefore, References(result.get()));
  qp6::Ref<IXMLDOMElement> resultRoot;
  qp6::Ref<IXMLDOMNode> resultNode;
  Check(result->get_documentElement(resultRoot.put()), "get_documentElement");
  Check(resultRoot->QueryInterface(IID_IXMLDOMNode, resultNode.put_void()), "QI");
  Bstr name;
  Check(resultNode->get_nodeName(&name.b), "get_nodeName");
  // The root's name decides the status: a result <Error errortext="x" errorcode="1"/> has its two
  // attributes read and gives 404, while another root name is serialised and gives 200.
  if (std::wcscmp(name.b, L"Error") != 0) {
    Bstr xml;
    Check(result->get_xml(&xml.b), "get_xml");
    return 200;
  }
  for (const wchar_t* attribute : {L"errortext", L"errorcode"}) {
    const Bstr attributeName(attribute);
    qp6::Ref<IXMLDOMAttribute> node;
    Check(resultRoot->getAttributeNode(attributeName.b, node.put()), "getAttributeNode");
    VARIANT value;
    VariantInit(&value);
    Check(node->get_value(&value), "get_value");
    // get_value hands over a string the caller owns, so each turn of the loop clears its own
    // variant.
    VariantClear(&value);
  }
  return 404;
}

int MinimalGet(const std::wstring& answer, const std::wstring& stylesheet) {
  qp6::Ref<IXMLDOMDocument2> answerDoc;
  NewDocument(answerDoc, false);
  Load(answerDoc.get(), answer);
  qp6::Ref<IXMLDOMDocument2> style;
  NewDocument(style, false);
  Load(style.get(), stylesheet);
  Bstr text;
  Check(answerDoc->transformNode(style.get(), &text.b), "transformNode");
  return 0;  // the result is not read: no status
}

}  // namespace bare
