#include <msxml2.h>
#include <objbase.h>
#include <oleauto.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "Embedded.h"
#include "Schema.h"

namespace check {
namespace {

// {88D96A05-F192-11D4-A65F-0040963251E5}, MSXML 6's document.
constexpr CLSID kClsidDomDocument60 = {
    0x88D96A05, 0xF192, 0x11D4, {0xA6, 0x5F, 0x00, 0x40, 0x96, 0x32, 0x51, 0xE5}};
// {88D96A07-F192-11D4-A65F-0040963251E5}, MSXML 6's schema cache.
constexpr CLSID kClsidSchemaCache60 = {
    0x88D96A07, 0xF192, 0x11D4, {0xA6, 0x5F, 0x00, 0x40, 0x96, 0x32, 0x51, 0xE5}};
// {2933BF95-7B36-11D2-B20E-00C04F983E60}, the document interface with schemas and validate.
constexpr IID kIidDomDocument2 = {
    0x2933BF95, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
// {373984C8-B845-449B-91E7-45AC83036ADE}, the schema collection.
constexpr IID kIidSchemaCollection = {
    0x373984C8, 0xB845, 0x449B, {0x91, 0xE7, 0x45, 0xAC, 0x83, 0x03, 0x6A, 0xDE}};

template <typename T>
struct Com {
  T* p = nullptr;
  Com() = default;
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  ~Com() {
    if (p != nullptr) p->Release();
  }
};

std::string Narrow(const wchar_t* wide) {
  if (wide == nullptr) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n > 0 ? n - 1 : 0), '\0');
  if (n > 1) WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), n, nullptr, nullptr);
  while (!utf8.empty() && (utf8.back() == '\n' || utf8.back() == '\r')) utf8.pop_back();
  return utf8;
}

std::string Reason(IXMLDOMParseError* error) {
  if (error == nullptr) return "no reason given";
  BSTR reason = nullptr;
  long line = 0;
  error->get_reason(&reason);
  error->get_line(&line);
  std::string text = Narrow(reason);
  if (text.empty()) text = "MSXML gave no reason";
  if (line > 0) text += " (line " + std::to_string(line) + ")";
  SysFreeString(reason);
  return text;
}

HRESULT NewDocument(Com<IXMLDOMDocument2>& doc) {
  HRESULT hr = CoCreateInstance(kClsidDomDocument60, nullptr, CLSCTX_INPROC_SERVER,
                                kIidDomDocument2, reinterpret_cast<void**>(&doc.p));
  if (SUCCEEDED(hr)) hr = doc.p->put_async(VARIANT_FALSE);
  if (SUCCEEDED(hr)) hr = doc.p->put_validateOnParse(VARIANT_FALSE);
  if (SUCCEEDED(hr)) hr = doc.p->put_resolveExternals(VARIANT_FALSE);
  return hr;
}

// Loads the bytes as they are, so that MSXML reads their encoding itself. Empty on success.
std::string LoadBytes(IXMLDOMDocument2* doc, std::string_view bytes) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
  if (array == nullptr) return "no memory for the bytes";
  void* data = nullptr;
  SafeArrayAccessData(array, &data);
  if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
  SafeArrayUnaccessData(array);
  VARIANT source;
  VariantInit(&source);
  source.vt = VT_ARRAY | VT_UI1;
  source.parray = array;
  VARIANT_BOOL loaded = VARIANT_FALSE;
  const HRESULT hr = doc->load(source, &loaded);
  SafeArrayDestroy(array);
  if (SUCCEEDED(hr) && loaded == VARIANT_TRUE) return {};
  Com<IXMLDOMParseError> error;
  doc->get_parseError(&error.p);
  return Reason(error.p);
}

VARIANT Dispatch(IDispatch* object) {
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_DISPATCH;
  value.pdispVal = object;
  return value;
}

}  // namespace

std::string SchemaProblem(const std::string& body) {
  Com<IXMLDOMDocument2> schema;
  Com<IXMLDOMSchemaCollection> cache;
  if (FAILED(NewDocument(schema))) return "MSXML 6's document could not be created";
  if (std::string why = LoadBytes(schema.p, embedded::OrderSchema()); !why.empty()) {
    return "order.xsd did not load: " + why;
  }
  if (FAILED(CoCreateInstance(kClsidSchemaCache60, nullptr, CLSCTX_INPROC_SERVER,
                              kIidSchemaCollection, reinterpret_cast<void**>(&cache.p)))) {
    return "MSXML 6's schema cache could not be created";
  }
  BSTR noNamespace = SysAllocString(L"");
  const HRESULT added = cache.p->add(noNamespace, Dispatch(schema.p));
  SysFreeString(noNamespace);
  if (FAILED(added)) return "the schema cache refused order.xsd";

  Com<IXMLDOMDocument2> doc;
  if (FAILED(NewDocument(doc))) return "MSXML 6's document could not be created";
  if (std::string why = LoadBytes(doc.p, body); !why.empty()) return "not well-formed: " + why;
  if (FAILED(doc.p->putref_schemas(Dispatch(cache.p)))) return "the schema cache was refused";
  Com<IXMLDOMParseError> error;
  const HRESULT valid = doc.p->validate(&error.p);
  if (valid == S_OK) return {};
  return "not valid against order.xsd: " + Reason(error.p);
}

}  // namespace check
