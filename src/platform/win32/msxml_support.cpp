// COM helpers and the safe creation of MSXML 6 documents.
#include "platform/win32/msxml_support.h"

#include <objbase.h>
#include <oleauto.h>

#include <climits>
#include <cstdio>

#include "platform/text.h"
#include "platform/xmlthread.h"

namespace platform::msxml {
namespace {

// MinGW's msxml2.h names no class for MSXML 6's document.
// {88D96A05-F192-11D4-A65F-0040963251E5}
constexpr CLSID kClsidDomDocument60 = {
    0x88D96A05, 0xF192, 0x11D4, {0xA6, 0x5F, 0x00, 0x40, 0x96, 0x32, 0x51, 0xE5}};
// Nor does MinGW's uuid library carry the interface that has setProperty.
// {2933BF95-7B36-11D2-B20E-00C04F983E60}
constexpr IID kIidDomDocument2 = {
    0x2933BF95, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

// GetErrorInfo hands over the thread's error object and clears it, so a second call finds nothing.
// It answers S_FALSE, a success code, when there is none, hence the comparison with S_OK. Any
// failure here gives empty text.
std::u16string DescriptionLeftByCom() {
  ComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, info.Out()) != S_OK || !info) return {};
  Bstr description;
  if (FAILED(info->GetDescription(description.Out()))) return {};
  return description.Text();
}

void SetProperty(IXMLDOMDocument2* doc, const char16_t* name, bool value) {
  Bstr property(name);
  VARIANT setting;
  VariantInit(&setting);
  // The variant holds a plain boolean and owns nothing, so it needs no VariantClear.
  setting.vt = VT_BOOL;
  setting.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  Check(doc->setProperty(property.get(), setting), "an MSXML document refused a safety setting");
}

}  // namespace

Bstr::Bstr(std::u16string_view text) {
  // A BSTR keeps its length in bytes in 32 bits, two for each unit: 2147483647 units make
  // 4294967294 bytes, which still fits.
  if (text.size() > static_cast<std::size_t>(UINT_MAX / 2)) throw XmlError("text too long");
  b_ = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()),
                         static_cast<UINT>(text.size()));
  if (b_ == nullptr) throw XmlError("out of memory for a BSTR");
}

std::u16string Bstr::Text() const {
  if (b_ == nullptr) return {};
  // The length comes from the BSTR itself, not from a search for a terminator, so embedded nulls
  // are kept.
  return std::u16string(reinterpret_cast<const char16_t*>(b_), SysStringLen(b_));
}

std::string Utf8Of(std::u16string_view text) { return Utf16ToUtf8(text); }

void RaiseFailure(const char* what, HRESULT hr) {
  std::string message = what;
  // Read before any other COM call could replace the error object.
  std::u16string description = DescriptionLeftByCom();
  // Trailing line breaks and spaces would separate the description from the code appended after
  // it.
  while (!description.empty() && (description.back() == u'\n' || description.back() == u'\r' ||
                                  description.back() == u' ')) {
    description.pop_back();
  }
  if (!description.empty()) message += ": " + Utf8Of(description);
  char code[24];
  // Always eight digits: E_FAIL gives " (0x80004005)", 13 characters and the terminator.
  std::snprintf(code, sizeof code, " (0x%08lX)", static_cast<unsigned long>(hr));
  message += code;
  throw XmlError(message);
}

ComPtr<IXMLDOMDocument2> CreateDocument() {
  // COM must be ready on this thread; the callers of the XML service need not know.
  PrepareThreadForXml();
  ComPtr<IXMLDOMDocument2> doc;
  // From here on a failed step throws, and doc releases the half-configured document, so a caller
  // gets one with every setting accepted or none.
  Check(CoCreateInstance(kClsidDomDocument60, nullptr, CLSCTX_INPROC_SERVER, kIidDomDocument2,
                         reinterpret_cast<void**>(doc.Out())),
        "MSXML 6 is not available");
  Check(doc->put_async(VARIANT_FALSE), "an MSXML document refused synchronous loading");
  Check(doc->put_validateOnParse(VARIANT_FALSE), "an MSXML document refused to skip validation");
  // Whitespace-only text is content, as it is on the POSIX side.
  Check(doc->put_preserveWhiteSpace(VARIANT_TRUE), "an MSXML document refused to keep whitespace");
  Check(doc->put_resolveExternals(VARIANT_FALSE),
        "an MSXML document refused to leave externals unresolved");
  SetProperty(doc.get(), u"ProhibitDTD", true);
  SetProperty(doc.get(), u"AllowDocumentFunction", false);
  SetProperty(doc.get(), u"AllowXsltScript", false);
  return doc;
}

XmlDocument WrapDocument(ComPtr<IXMLDOMDocument2> doc) {
  // Release passes the reference on without changing its count; the deleter gives it back with the
  // last copy of the handle. A shared_ptr made from null still runs its deleter, hence the check.
  return XmlDocument(std::shared_ptr<void>(doc.Release(), [](void* p) {
    if (p != nullptr) static_cast<IXMLDOMDocument2*>(p)->Release();
  }));
}

XmlElement WrapElement(ComPtr<IXMLDOMNode> node) {
  return XmlElement(std::shared_ptr<void>(node.Release(), [](void* p) {
    if (p != nullptr) static_cast<IXMLDOMNode*>(p)->Release();
  }));
}

// The pointer is borrowed: no reference is added, so it must not outlive the handle. The cast is
// unchecked and relies on the handle coming from WrapDocument.
IXMLDOMDocument2* DocOf(const XmlDocument& document) {
  auto* doc = static_cast<IXMLDOMDocument2*>(document.Handle().get());
  if (doc == nullptr) throw XmlError("empty XML document handle");
  return doc;
}

// Borrowed in the same way, and cast back to the exact type WrapElement stored.
IXMLDOMNode* NodeOf(const XmlElement& element) {
  auto* node = static_cast<IXMLDOMNode*>(element.Handle().get());
  if (node == nullptr) throw XmlError("empty XML element handle");
  return node;
}

}  // namespace platform::msxml
