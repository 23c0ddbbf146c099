// The XML service's transformations on MSXML 6: transformNodeToObject on a document, into a
// new document.
#include <msxml2.h>
#include <oleauto.h>
#include <windows.h>

#include "platform/win32/msxml_support.h"
#include "platform/xml.h"

namespace platform {
namespace {

using msxml::Check;
using msxml::ComPtr;

template <typename T>
ComPtr<T> As(IUnknown* object, REFIID iid, const char* what) {
  ComPtr<T> result;
  Check(object->QueryInterface(iid, reinterpret_cast<void**>(result.Out())), what);
  return result;
}

DOMNodeType TypeOf(IXMLDOMNode* node) {
  DOMNodeType type = NODE_INVALID;
  Check(node->get_nodeType(&type), "the type of an XML node could not be read");
  return type;
}

// Whether source is its document's only node, so that transforming the whole document is
// transforming the element. An XML declaration counts as a node: MSXML keeps it as a processing
// instruction, which the stylesheet's identity rule would copy.
bool StandsAlone(IXMLDOMNode* source, IXMLDOMDocument* doc) {
  ComPtr<IXMLDOMNode> parent;
  if (FAILED(source->get_parentNode(parent.Out())) || !parent) return false;
  if (TypeOf(parent.get()) != NODE_DOCUMENT) return false;
  ComPtr<IXMLDOMNodeList> children;
  Check(doc->get_childNodes(children.Out()), "the document's nodes could not be read");
  long count = 0;
  Check(children->get_length(&count), "the document's nodes could not be read");
  return count == 1;
}

// The document that the transformation starts at: the source's own when the element stands
// alone in it, otherwise a new one holding a copy of the element, so that the stylesheet sees
// nothing beside it. MSXML only transforms whole documents.
ComPtr<IXMLDOMDocument> SourceDocument(IXMLDOMNode* source) {
  ComPtr<IXMLDOMDocument> owner;
  Check(source->get_ownerDocument(owner.Out()), "the source's document could not be read");
  if (owner && StandsAlone(source, owner.get())) return owner;
  ComPtr<IXMLDOMNode> copy;
  Check(source->cloneNode(VARIANT_TRUE, copy.Out()), "the source element could not be copied");
  ComPtr<IXMLDOMDocument2> own = msxml::CreateDocument();
  ComPtr<IXMLDOMNode> appended;
  Check(own->appendChild(copy.get(), appended.Out()), "the source element could not be copied");
  return As<IXMLDOMDocument>(own.get(), IID_IXMLDOMDocument, "the source could not be read");
}

}  // namespace

XmlDocument TransformToDocument(const XmlElement& source, const XmlDocument& stylesheet) {
  ComPtr<IXMLDOMDocument2> result = msxml::CreateDocument();
  ComPtr<IXMLDOMNode> style = As<IXMLDOMNode>(msxml::DocOf(stylesheet), IID_IXMLDOMNode,
                                              "the stylesheet could not be read");
  ComPtr<IXMLDOMDocument> start = SourceDocument(msxml::NodeOf(source));
  // The output document is lent to MSXML for the call; it takes its own reference.
  VARIANT output;
  VariantInit(&output);
  output.vt = VT_DISPATCH;
  output.pdispVal = result.get();
  Check(start->transformNodeToObject(style.get(), output), "the transformation failed");
  return msxml::WrapDocument(std::move(result));
}

}  // namespace platform
