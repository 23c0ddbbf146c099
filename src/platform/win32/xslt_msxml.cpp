// The XML service's transformations on MSXML 6: transformNodeToObject into a new document.
#include <msxml2.h>
#include <oleauto.h>
#include <windows.h>

#include "platform/win32/msxml_support.h"
#include "platform/xml.h"

namespace platform {

XmlDocument TransformToDocument(const XmlElement& source, const XmlDocument& stylesheet) {
  using msxml::ComPtr;
  ComPtr<IXMLDOMDocument2> result = msxml::CreateDocument();
  ComPtr<IXMLDOMNode> style;
  msxml::Check(msxml::DocOf(stylesheet)->QueryInterface(IID_IXMLDOMNode,
                                                       reinterpret_cast<void**>(style.Out())),
               "the stylesheet could not be read");
  // The output document is lent to MSXML for the call; it keeps its own reference.
  VARIANT output;
  VariantInit(&output);
  output.vt = VT_DISPATCH;
  output.pdispVal = result.get();
  msxml::Check(msxml::NodeOf(source)->transformNodeToObject(style.get(), output),
               "the transformation failed");
  return msxml::WrapDocument(std::move(result));
}

}  // namespace platform
