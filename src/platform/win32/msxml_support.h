// Shared pieces of the MSXML side of the XML service: BSTR and VARIANT helpers, the failure
// messages, and documents created with the safe settings.
#pragma once

#include <msxml2.h>
#include <oleauto.h>
#include <windows.h>

#include <string>
#include <string_view>

#include "Ref.h"
#include "platform/xml.h"

namespace platform::msxml {

// An owned BSTR.
class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(std::u16string_view text);
  ~Bstr() { SysFreeString(b_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;

  BSTR get() const { return b_; }
  BSTR* put() {
    SysFreeString(b_);
    b_ = nullptr;
    return &b_;
  }
  std::u16string Text() const;

 private:
  BSTR b_ = nullptr;
};

// An owned VARIANT, cleared with the object.
class Variant {
 public:
  Variant() { VariantInit(&v_); }
  ~Variant() { VariantClear(&v_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;

  VARIANT& get() { return v_; }
  VARIANT* put() {
    VariantClear(&v_);
    return &v_;
  }

 private:
  VARIANT v_;
};

std::string Utf8Of(std::u16string_view text);

// MinGW's uuid library does not carry the interface that has setProperty.
// {2933BF95-7B36-11D2-B20E-00C04F983E60}
inline constexpr IID kIidDomDocument2 = {
    0x2933BF95, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

// The interface that a call through a pointer of that type is a method of.
inline REFIID IidOf(IXMLDOMNode*) { return IID_IXMLDOMNode; }
inline REFIID IidOf(IXMLDOMElement*) { return IID_IXMLDOMElement; }
inline REFIID IidOf(IXMLDOMAttribute*) { return IID_IXMLDOMAttribute; }
inline REFIID IidOf(IXMLDOMNamedNodeMap*) { return IID_IXMLDOMNamedNodeMap; }
inline REFIID IidOf(IXMLDOMDocument*) { return IID_IXMLDOMDocument; }
inline REFIID IidOf(IXMLDOMDocument2*) { return kIidDomDocument2; }

// Raises XmlError with what and the HRESULT. A failed method of an object adds the description
// of the thread's COM error object, but only when the object says (ISupportErrorInfo) that it
// reports the failures of that interface there; any other object on the thread is not its.
[[noreturn]] void RaiseFailure(const char* what, HRESULT hr, IUnknown* object, REFIID iid);
// A failed call that is no object's method (COM's, OLE Automation's): no description.
inline void Check(HRESULT hr, const char* what) {
  if (FAILED(hr)) RaiseFailure(what, hr, nullptr, IID_IUnknown);
}
// A failed method of the object that `object` points to.
template <typename I>
void Check(HRESULT hr, const char* what, I* object) {
  if (FAILED(hr)) RaiseFailure(what, hr, object, IidOf(object));
}

// For the length of one operation of the XML service: the COM error object that the calling
// thread holds, left by whatever the host called before, is taken off the thread and put back
// at the end. A failure inside then reads only what its own calls left, even from an object
// that says it reports there and then does not, and the host finds its own object as it was.
class ErrorObjectSetAside {
 public:
  ErrorObjectSetAside() noexcept { static_cast<void>(GetErrorInfo(0, held_.put())); }
  ~ErrorObjectSetAside() { static_cast<void>(SetErrorInfo(0, held_.get())); }
  ErrorObjectSetAside(const ErrorObjectSetAside&) = delete;
  ErrorObjectSetAside& operator=(const ErrorObjectSetAside&) = delete;

 private:
  qp6::Ref<IErrorInfo> held_;
};

// A new, empty MSXML 6 document with the safe settings: synchronous, no DTD, nothing external
// resolved, no validation, elements nested at most kMaxElementDepth deep, and as a stylesheet
// neither document() nor script. The caller has prepared its thread (PrepareThreadForXml); a
// document does not do it again.
qp6::Ref<IXMLDOMDocument2> CreateDocument();

// Handles for the XmlDocument and XmlElement of the header: each holds one COM reference.
XmlDocument WrapDocument(qp6::Ref<IXMLDOMDocument2> doc);
XmlElement WrapElement(qp6::Ref<IXMLDOMNode> node);
IXMLDOMDocument2* DocOf(const XmlDocument& document);
IXMLDOMNode* NodeOf(const XmlElement& element);

}  // namespace platform::msxml
