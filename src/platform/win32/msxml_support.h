// Shared pieces of the MSXML side of the XML service: owning COM pointers, BSTR and VARIANT
// helpers, the failure messages, and documents created with the safe settings.
#pragma once

#include <msxml2.h>
#include <windows.h>

#include <string>
#include <string_view>
#include <utility>

#include "platform/xml.h"

namespace platform::msxml {

// One owned reference to a COM object, released with the pointer.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() { Reset(); }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) {
      Reset();
      p_ = std::exchange(other.p_, nullptr);
    }
    return *this;
  }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // For out arguments: releases what is held and hands out the cell.
  T** Out() {
    Reset();
    return &p_;
  }
  T* Release() { return std::exchange(p_, nullptr); }
  void Reset() {
    if (p_ != nullptr) std::exchange(p_, nullptr)->Release();
  }

 private:
  T* p_ = nullptr;
};

// An owned BSTR.
class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(std::u16string_view text);
  ~Bstr() { SysFreeString(b_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;

  BSTR get() const { return b_; }
  BSTR* Out() {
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
  VARIANT* Out() {
    VariantClear(&v_);
    return &v_;
  }

 private:
  VARIANT v_;
};

std::string Utf8Of(std::u16string_view text);

// Raises XmlError with what, the HRESULT, and the description COM left for this thread, if any.
[[noreturn]] void RaiseFailure(const char* what, HRESULT hr);
inline void Check(HRESULT hr, const char* what) {
  if (FAILED(hr)) RaiseFailure(what, hr);
}

// A new, empty MSXML 6 document with the safe settings: synchronous, no DTD, nothing external
// resolved, no validation, and as a stylesheet neither document() nor script.
ComPtr<IXMLDOMDocument2> CreateDocument();

// Handles for the XmlDocument and XmlElement of the header: each holds one COM reference.
XmlDocument WrapDocument(ComPtr<IXMLDOMDocument2> doc);
XmlElement WrapElement(ComPtr<IXMLDOMNode> node);
IXMLDOMDocument2* DocOf(const XmlDocument& document);
IXMLDOMNode* NodeOf(const XmlElement& element);

}  // namespace platform::msxml
