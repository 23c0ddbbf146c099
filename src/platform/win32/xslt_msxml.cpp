// The XML service's transformations on MSXML 6: transformNodeToObject on a document, into a
// new document.
#include <msxml2.h>
#include <oleauto.h>
#include <windows.h>

#include "platform/win32/msxml_support.h"
#include "platform/win32/stylesheet_guard.h"
#include "platform/xml.h"

namespace platform {
namespace {

using msxml::Check;

template <typename T>
qp6::Ref<T> As(IUnknown* object, REFIID iid, const char* what) {
  qp6::Ref<T> result;
  Check(object->QueryInterface(iid, result.put_void()), what);
  return result;
}

// The document that the transformation starts at: a new one holding a copy of the element, so
// that the stylesheet sees nothing beside it (MSXML only transforms whole documents) and the
// source's own document is left as it was. A copy even of a document element: MSXML keeps the
// XML declaration as a node beside it, which the identity rule would copy into the output
// (wine's MSXML then gives an empty document).
qp6::Ref<IXMLDOMDocument> SourceDocument(IXMLDOMNode* source) {
  qp6::Ref<IXMLDOMNode> copy;
  Check(source->cloneNode(VARIANT_TRUE, copy.put()), "the source element could not be copied",
        source);
  qp6::Ref<IXMLDOMDocument2> own = msxml::CreateDocument();
  qp6::Ref<IXMLDOMNode> appended;
  Check(own->appendChild(copy.get(), appended.put()), "the source element could not be copied",
        own.get());
  return As<IXMLDOMDocument>(own.get(), IID_IXMLDOMDocument, "the source could not be read");
}

}  // namespace

XmlDocument TransformToDocument(const XmlElement& source, const XmlDocument& stylesheet) {
  const msxml::ErrorObjectSetAside aside;
  msxml::RefuseOutsideReach(msxml::DocOf(stylesheet));
  qp6::Ref<IXMLDOMDocument2> result = msxml::CreateDocument();
  qp6::Ref<IXMLDOMNode> style = As<IXMLDOMNode>(msxml::DocOf(stylesheet), IID_IXMLDOMNode,
                                                "the stylesheet could not be read");
  qp6::Ref<IXMLDOMDocument> start = SourceDocument(msxml::NodeOf(source));
  // The output document is lent to MSXML for the call; it takes its own reference.
  VARIANT output;
  VariantInit(&output);
  output.vt = VT_DISPATCH;
  output.pdispVal = result.get();
  Check(start->transformNodeToObject(style.get(), output), "the transformation failed",
        start.get());
  return msxml::WrapDocument(std::move(result));
}

// MSXML compiles from the document as it is and leaves it unchanged.
XmlDocument TransformToDocument(const XmlElement& source, XmlDocument&& stylesheet) {
  const XmlDocument consumed(std::move(stylesheet).TakeHandle());
  return TransformToDocument(source, consumed);
}

}  // namespace platform
