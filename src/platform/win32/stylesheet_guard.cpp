// The walk over a stylesheet that refuses what would reach outside the transformation.
#include "platform/win32/stylesheet_guard.h"

#include <string>
#include <vector>

#include "platform/win32/msxml_support.h"
#include "platform/xml.h"

namespace platform::msxml {
namespace {

// Walks the element tree of a stylesheet and throws XmlError at the first element that is refused,
// either for its own name or for one of its attributes. RefuseOutsideReach holds the elements
// still to be visited on a stack and asks the two element checks about each one. Expressions are
// looked for in attribute values only, so text nodes are passed over.
constexpr char16_t kXsltNamespace[] = u"http://www.w3.org/1999/XSL/Transform";
constexpr const char* kRefused =
    "the stylesheet reaches outside the transformation (document(), xsl:include, xsl:import, "
    "xsl:document or an extension element), which is not allowed";

// The BSTR comes by reference, so it is read only after the call that fills it has returned. A
// success without a value, such as S_FALSE with a null BSTR, also gives an empty string.
std::u16string Text(HRESULT hr, const Bstr& value) { return SUCCEEDED(hr) ? value.Text() : u""; }

// document( with any blanks before the parenthesis, anywhere in an expression or template.
bool CallsDocument(const std::u16string& value) {
  for (std::size_t at = value.find(u"document"); at != std::u16string::npos;
       at = value.find(u"document", at + 1)) {
    // Skips the eight letters of the word: in "document (x)" next goes from 8 to 9, finds the
    // parenthesis and the value is refused. In "document-id" the hyphen ends this try and the
    // search resumes one character on.
    std::size_t next = at + 8;
    while (next < value.size() && (value[next] == u' ' || value[next] == u'\t' ||
                                   value[next] == u'\r' || value[next] == u'\n')) {
      ++next;
    }
    if (next < value.size() && value[next] == u'(') return true;
  }
  return false;
}

bool IsRefusedXsltElement(IXMLDOMNode* element) {
  Bstr uri;
  Bstr name;
  // Compares the namespace, not the prefix, so xsl:include is found under whatever prefix the
  // stylesheet binds.
  if (Text(element->get_namespaceURI(uri.put()), uri) != kXsltNamespace) return false;
  const std::u16string local = Text(element->get_baseName(name.put()), name);
  return local == u"include" || local == u"import" || local == u"document";
}

bool HasRefusedAttribute(IXMLDOMNode* element) {
  qp6::Ref<IXMLDOMNamedNodeMap> attributes;
  if (FAILED(element->get_attributes(attributes.put())) || !attributes) return false;
  long count = 0;
  Check(attributes->get_length(&count), "the stylesheet's attributes could not be read",
        attributes.get());
  for (long i = 0; i < count; ++i) {
    qp6::Ref<IXMLDOMNode> attribute;
    Check(attributes->get_item(i, attribute.put()), "the stylesheet's attributes could not be read",
          attributes.get());
    Bstr name;
    const std::u16string attributeName = Text(attribute->get_nodeName(name.put()), name);
    // XSLT puts this attribute without a prefix on xsl:stylesheet and with one on literal result
    // elements. A value of blanks declares nothing and passes.
    const bool declaresExtensions = attributeName == u"extension-element-prefixes" ||
                                    attributeName.ends_with(u":extension-element-prefixes");
    Bstr value;
    const std::u16string text = Text(attribute->get_text(value.put()), value);
    if (declaresExtensions && text.find_first_not_of(u" \t\r\n") != std::u16string::npos) {
      return true;
    }
    if (CallsDocument(text)) return true;
  }
  return false;
}

}  // namespace

void RefuseOutsideReach(IXMLDOMDocument2* stylesheet) {
  qp6::Ref<IXMLDOMElement> root;
  if (FAILED(stylesheet->get_documentElement(root.put())) || !root) return;
  std::vector<qp6::Ref<IXMLDOMNode>> pending;
  pending.emplace_back();
  Check(root->QueryInterface(IID_IXMLDOMNode, pending.back().put_void()),
        "the stylesheet could not be read");
  while (!pending.empty()) {
    qp6::Ref<IXMLDOMNode> element = std::move(pending.back());
    pending.pop_back();
    if (IsRefusedXsltElement(element.get()) || HasRefusedAttribute(element.get())) {
      throw XmlError(kRefused);
    }
    qp6::Ref<IXMLDOMNode> child;
    Check(element->get_firstChild(child.put()), "the stylesheet could not be read", element.get());
    while (child) {
      DOMNodeType type = NODE_INVALID;
      Check(child->get_nodeType(&type), "the stylesheet could not be read", child.get());
      qp6::Ref<IXMLDOMNode> next;
      Check(child->get_nextSibling(next.put()), "the stylesheet could not be read", child.get());
      // The next sibling must be fetched before this, because the move leaves child empty.
      if (type == NODE_ELEMENT) pending.push_back(std::move(child));
      child = std::move(next);
    }
  }
}

}  // namespace platform::msxml
