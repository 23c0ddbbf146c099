// COM helpers and the safe creation of MSXML 6 documents.
#include "platform/win32/msxml_support.h"

#include <objbase.h>
#include <oleauto.h>

#include <climits>
#include <cstdio>

#include "platform/text.h"

namespace platform::msxml {
namespace {

// MinGW's msxml2.h names no class for MSXML 6's document.
// {88D96A05-F192-11D4-A65F-0040963251E5}
constexpr CLSID kClsidDomDocument60 = {
    0x88D96A05, 0xF192, 0x11D4, {0xA6, 0x5F, 0x00, 0x40, 0x96, 0x32, 0x51, 0xE5}};

// Whether the object says that it leaves a description on the thread when a method of that
// interface fails.
bool ReportsErrorsOf(IUnknown* object, REFIID iid) {
  if (object == nullptr) return false;
  qp6::Ref<ISupportErrorInfo> support;
  if (FAILED(object->QueryInterface(IID_ISupportErrorInfo, support.put_void())) || !support) {
    return false;
  }
  return support->InterfaceSupportsErrorInfo(iid) == S_OK;
}

// The description of the thread's error object, which reading takes off the thread.
std::u16string DescriptionLeftByCom() {
  qp6::Ref<IErrorInfo> info;
  if (GetErrorInfo(0, info.put()) != S_OK || !info) return {};
  Bstr description;
  if (FAILED(info->GetDescription(description.put()))) return {};
  return description.Text();
}

void SetProperty(IXMLDOMDocument2* doc, const char16_t* name, bool value) {
  Bstr property(name);
  VARIANT setting;
  VariantInit(&setting);
  setting.vt = VT_BOOL;
  setting.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  Check(doc->setProperty(property.get(), setting), "an MSXML document refused a safety setting",
        doc);
}

// MSXML 6's default already, set so that the limit is the module's own on every runtime. A
// runtime that does not know the setting keeps its own limit: wine's MSXML (8.0) refuses it
// (E_FAIL) and stops only one level deeper, so the refusal is no failure here.
void LimitElementDepth(IXMLDOMDocument2* doc) {
  Bstr property(u"MaxElementDepth");
  VARIANT setting;
  VariantInit(&setting);
  setting.vt = VT_I4;
  setting.lVal = kMaxElementDepth;
  static_cast<void>(doc->setProperty(property.get(), setting));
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

void RaiseFailure(const char* what, HRESULT hr, IUnknown* object, REFIID iid) {
  std::string message = what;
  std::u16string description = ReportsErrorsOf(object, iid) ? DescriptionLeftByCom() : u"";
  while (!description.empty() && (description.back() == u'\n' || description.back() == u'\r' ||
                                  description.back() == u' ')) {
    description.pop_back();
  }
  if (!description.empty()) message += ": " + Utf8Of(description);
  char code[24];
  std::snprintf(code, sizeof code, " (0x%08lX)", static_cast<unsigned long>(hr));
  message += code;
  throw XmlError(message);
}

qp6::Ref<IXMLDOMDocument2> CreateDocument() {
  qp6::Ref<IXMLDOMDocument2> doc;
  Check(CoCreateInstance(kClsidDomDocument60, nullptr, CLSCTX_INPROC_SERVER, kIidDomDocument2,
                         doc.put_void()),
        "MSXML 6 is not available");
  Check(doc->put_async(VARIANT_FALSE), "an MSXML document refused synchronous loading", doc.get());
  Check(doc->put_validateOnParse(VARIANT_FALSE), "an MSXML document refused to skip validation",
        doc.get());
  // Whitespace-only text is content, as it is on the POSIX side.
  Check(doc->put_preserveWhiteSpace(VARIANT_TRUE), "an MSXML document refused to keep whitespace",
        doc.get());
  Check(doc->put_resolveExternals(VARIANT_FALSE),
        "an MSXML document refused to leave externals unresolved", doc.get());
  SetProperty(doc.get(), u"ProhibitDTD", true);
  SetProperty(doc.get(), u"AllowDocumentFunction", false);
  SetProperty(doc.get(), u"AllowXsltScript", false);
  LimitElementDepth(doc.get());
  return doc;
}

XmlDocument WrapDocument(qp6::Ref<IXMLDOMDocument2> doc) {
  return XmlDocument(std::shared_ptr<void>(doc.detach(), [](void* p) {
    if (p != nullptr) static_cast<IXMLDOMDocument2*>(p)->Release();
  }));
}

XmlElement WrapElement(qp6::Ref<IXMLDOMNode> node) {
  return XmlElement(std::shared_ptr<void>(node.detach(), [](void* p) {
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
