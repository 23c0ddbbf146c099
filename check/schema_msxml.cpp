#include <cstring>
#include <string>

#include "Embedded.h"
#include "Schema.h"
#include "msxml_com.h"

namespace check {
namespace {

using bare::Com;
using bare::kClsidDomDocument60;
using bare::kClsidSchemaCache60;
using bare::kIidDomDocument2;
using bare::kIidSchemaCollection;

std::string Narrow(const wchar_t* wide) {
  if (wide == nullptr) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n > 0 ? n - 1 : 0), '\0');
  if (n > 1) WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), n, nullptr, nullptr);
  return utf8;
}

std::string Reason(IXMLDOMParseError* error) {
  if (error == nullptr) return "no reason given";
  bare::Bstr reason;
  long line = 0;
  error->get_reason(&reason.b);
  error->get_line(&line);
  std::string text = Narrow(reason.b);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (text.empty()) text = "MSXML gave no reason";
  if (line > 0) text += " (line " + std::to_string(line) + ")";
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
  const bare::Bstr noNamespace(L"");
  if (FAILED(cache.p->add(noNamespace.b, Dispatch(schema.p))))
    return "the schema cache refused order.xsd";

  Com<IXMLDOMDocument2> doc;
  if (FAILED(NewDocument(doc))) return "MSXML 6's document could not be created";
  if (std::string why = LoadBytes(doc.p, body); !why.empty()) return "not well-formed: " + why;
  if (FAILED(doc.p->putref_schemas(Dispatch(cache.p)))) return "the schema cache was refused";
  Com<IXMLDOMParseError> error;
  const HRESULT valid = doc.p->validate(&error.p);
  if (valid == S_OK) return {};
  return "not valid against order.xsd: " + Reason(error.p);
}

NamespaceRead ElementNamespace(const std::string& body, const std::string& qualifiedName) {
  NamespaceRead read;
  Com<IXMLDOMDocument2> doc;
  if (FAILED(NewDocument(doc))) {
    read.problem = "MSXML 6's document could not be created";
  } else if (std::string why = LoadBytes(doc.p, body); !why.empty()) {
    read.problem = "not well-formed: " + why;
  } else {
    const std::string expression = "//*[name()='" + qualifiedName + "']";
    const bare::Bstr path(std::wstring(expression.begin(), expression.end()));
    Com<IXMLDOMNode> element;
    bare::Bstr uri;
    if (doc.p->selectSingleNode(path.b, &element.p) != S_OK || element.p == nullptr) {
      read.problem = "no element " + qualifiedName;
    } else if (SUCCEEDED(element.p->get_namespaceURI(&uri.b))) {
      read.name = Narrow(uri.b);
    } else {
      read.problem = "MSXML gave no namespace for " + qualifiedName;
    }
  }
  return read;
}

}  // namespace check
