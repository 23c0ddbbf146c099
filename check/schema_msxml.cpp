/*
 * Does the schema check, the namespace lookup and the reading back with MSXML 6 over COM. Each
 * public function hands its "Here" counterpart to OnOwnThread, which runs it on a separate thread
 * and passes the result back. The counterpart creates fresh documents through NewDocument, loads
 * the raw bytes through LoadBytes and returns plain strings or structures, so no COM pointer
 * leaves the thread that made it. Failures are returned as text.
 */
#include <cstring>
#include <string>

#include "Apartment.h"
#include "Embedded.h"
#include "Schema.h"
#include "msxml_com.h"

namespace check {
namespace {

using bare::kClsidDomDocument60;
using bare::kClsidSchemaCache60;
using bare::kIidDomDocument2;
using bare::kIidSchemaCollection;

// With a length of -1 the count includes the closing null: L"ab" gives n = 3 and a string of 2.
// The second call writes that null onto the string's own terminator.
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
  // A line of 0 means that MSXML named none, and the suffix is left out.
  error->get_line(&line);
  std::string text = Narrow(reason.b);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (text.empty()) text = "MSXML gave no reason";
  if (line > 0) text += " (line " + std::to_string(line) + ")";
  return text;
}

// Each step runs only if the one before succeeded, so hr is the first failure. With async off,
// load returns after parsing has ended, which LoadBytes relies on. With validateOnParse off, a
// load tests only whether the text is well-formed, and validation stays a separate step.
HRESULT NewDocument(qp6::Ref<IXMLDOMDocument2>& doc) {
  HRESULT hr = CoCreateInstance(kClsidDomDocument60, nullptr, CLSCTX_INPROC_SERVER,
                                kIidDomDocument2, doc.put_void());
  if (SUCCEEDED(hr)) hr = doc->put_async(VARIANT_FALSE);
  if (SUCCEEDED(hr)) hr = doc->put_validateOnParse(VARIANT_FALSE);
  if (SUCCEEDED(hr)) hr = doc->put_resolveExternals(VARIANT_FALSE);
  return hr;
}

// Loads the bytes as they are, so that MSXML reads their encoding itself. Empty on success.
std::string LoadBytes(IXMLDOMDocument2* doc, std::string_view bytes) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
  if (array == nullptr) return "no memory for the bytes";
  void* data = nullptr;
  SafeArrayAccessData(array, &data);
  // An empty view may have a null data pointer, which memcpy must not be given.
  if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
  SafeArrayUnaccessData(array);
  // The VARIANT only borrows the array. It is not cleared, because SafeArrayDestroy below frees
  // the array and a second release would corrupt the heap.
  VARIANT source;
  VariantInit(&source);
  source.vt = VT_ARRAY | VT_UI1;
  source.parray = array;
  VARIANT_BOOL loaded = VARIANT_FALSE;
  const HRESULT hr = doc->load(source, &loaded);
  SafeArrayDestroy(array);
  // load returns S_FALSE for text it cannot parse, which SUCCEEDED accepts, so the flag has to be
  // tested as well.
  if (SUCCEEDED(hr) && loaded == VARIANT_TRUE) return {};
  qp6::Ref<IXMLDOMParseError> error;
  doc->get_parseError(error.put());
  return Reason(error.get());
}

// Takes no reference of its own. The result must not be cleared, and the object must outlive the
// call it is passed to.
VARIANT Dispatch(IDispatch* object) {
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_DISPATCH;
  value.pdispVal = object;
  return value;
}

// The check's own MSXML work runs on a thread of its own in a single-threaded apartment: the
// thread that asks calls the module too, and must stay as the host would have it.
template <typename Work>
auto OnOwnThread(Work work) {
  // The work writes into this frame, so the thread has to be finished before the function returns.
  // The result type must be default-constructible.
  decltype(work()) result;
  hostsim::os::RunOnThreadIn(hostsim::os::Apartment::SingleThreaded, [&] { result = work(); });
  return result;
}

std::string NodeName(IXMLDOMNode* node) {
  bare::Bstr name;
  node->get_nodeName(&name.b);
  return Narrow(name.b);
}

std::string NodeValue(IXMLDOMNode* node) {
  VARIANT value;
  VariantInit(&value);
  std::string text;
  // Nodes such as elements have a null value instead of a string; they give an empty text.
  if (SUCCEEDED(node->get_nodeValue(&value)) && value.vt == VT_BSTR) text = Narrow(value.bstrVal);
  VariantClear(&value);
  return text;
}

// The attributes as ReadNode has them: namespace declarations, which MSXML lists among the
// attributes and libxml2 does not, left out.
void ReadAttributes(IXMLDOMNode* element, ReadNode& read) {
  qp6::Ref<IXMLDOMNamedNodeMap> attributes;
  long count = 0;
  // A node without an attribute list can answer with success and a null pointer, hence both tests.
  if (FAILED(element->get_attributes(attributes.put())) || attributes.get() == nullptr) return;
  attributes->get_length(&count);
  for (long i = 0; i < count; ++i) {
    qp6::Ref<IXMLDOMNode> attribute;
    if (attributes->get_item(i, attribute.put()) != S_OK) continue;
    std::string name = NodeName(attribute.get());
    // Drops "xmlns" and names such as "xmlns:a", but keeps one like "xmlnsx".
    if (name == "xmlns" || name.rfind("xmlns:", 0) == 0) continue;
    read.attributes.emplace_back(std::move(name), NodeValue(attribute.get()));
  }
}

ReadNode ElementRead(IXMLDOMNode* element) {
  ReadNode read;
  read.name = NodeName(element);
  ReadAttributes(element, read);
  std::string text;
  qp6::Ref<IXMLDOMNode> child;
  element->get_firstChild(child.put());
  while (child.get() != nullptr) {
    DOMNodeType type = NODE_INVALID;
    child->get_nodeType(&type);
    if (type == NODE_TEXT || type == NODE_CDATA_SECTION) {
      text += NodeValue(child.get());
    } else if (type == NODE_ELEMENT) {
      EndText(read, text);
      read.children.push_back(ElementRead(child.get()));
    }
    // The sibling goes into a Ref of its own, so that child still holds its node while it is being
    // asked.
    qp6::Ref<IXMLDOMNode> next;
    child->get_nextSibling(next.put());
    child = std::move(next);
  }
  EndText(read, text);
  return read;
}

std::string SchemaProblemHere(const std::string& body) {
  qp6::Ref<IXMLDOMDocument2> schema;
  qp6::Ref<IXMLDOMSchemaCollection> cache;
  if (FAILED(NewDocument(schema))) return "MSXML 6's document could not be created";
  if (std::string why = LoadBytes(schema.get(), embedded::OrderSchema()); !why.empty()) {
    return "order.xsd did not load: " + why;
  }
  if (FAILED(CoCreateInstance(kClsidSchemaCache60, nullptr, CLSCTX_INPROC_SERVER,
                              kIidSchemaCollection, cache.put_void()))) {
    return "MSXML 6's schema cache could not be created";
  }
  const bare::Bstr noNamespace(L"");
  if (FAILED(cache->add(noNamespace.b, Dispatch(schema.get()))))
    return "the schema cache refused order.xsd";

  qp6::Ref<IXMLDOMDocument2> doc;
  if (FAILED(NewDocument(doc))) return "MSXML 6's document could not be created";
  if (std::string why = LoadBytes(doc.get(), body); !why.empty()) return "not well-formed: " + why;
  // The cache must be attached before validate, which checks against the schemas the document
  // holds.
  if (FAILED(doc->putref_schemas(Dispatch(cache.get())))) return "the schema cache was refused";
  qp6::Ref<IXMLDOMParseError> error;
  const HRESULT valid = doc->validate(error.put());
  // An invalid document gives S_FALSE, which SUCCEEDED would accept, so only S_OK counts as valid.
  if (valid == S_OK) return {};
  return "not valid against order.xsd: " + Reason(error.get());
}

NamespaceRead ElementNamespaceHere(const std::string& body, const std::string& qualifiedName) {
  NamespaceRead read;
  qp6::Ref<IXMLDOMDocument2> doc;
  if (FAILED(NewDocument(doc))) {
    read.problem = "MSXML 6's document could not be created";
  } else if (std::string why = LoadBytes(doc.get(), body); !why.empty()) {
    read.problem = "not well-formed: " + why;
  } else {
    const std::string expression = "//*[name()='" + qualifiedName + "']";
    // Each char is widened on its own, which fits ASCII names; the name must also contain no
    // single quote.
    const bare::Bstr path(std::wstring(expression.begin(), expression.end()));
    qp6::Ref<IXMLDOMNode> element;
    bare::Bstr uri;
    if (doc->selectSingleNode(path.b, element.put()) != S_OK || element.get() == nullptr) {
      // An element in no namespace gives S_FALSE and a null string. That passes here, and Narrow
      // makes it an empty name.
      read.problem = "no element " + qualifiedName;
    } else if (SUCCEEDED(element->get_namespaceURI(&uri.b))) {
      read.name = Narrow(uri.b);
    } else {
      read.problem = "MSXML gave no namespace for " + qualifiedName;
    }
  }
  return read;
}

ReadDocument ReadBackHere(const std::string& body) {
  ReadDocument read;
  qp6::Ref<IXMLDOMDocument2> doc;
  qp6::Ref<IXMLDOMElement> root;
  // White space has to be preserved before loading, since the parser drops text nodes of blanks
  // alone while it builds the tree. libxml2 keeps them by default, so both readers see the same
  // text.
  if (FAILED(NewDocument(doc)) || FAILED(doc->put_preserveWhiteSpace(VARIANT_TRUE))) {
    read.problem = "MSXML 6's document could not be created";
  } else if (std::string why = LoadBytes(doc.get(), body); !why.empty()) {
    read.problem = "not well-formed: " + why;
  } else if (doc->get_documentElement(root.put()) != S_OK || root.get() == nullptr) {
    read.problem = "no document element";
  } else {
    read.root = ElementRead(root.get());
  }
  return read;
}

}  // namespace

// Empty when the body is valid; otherwise the first step that failed, in words.
std::string SchemaProblem(const std::string& body) {
  return OnOwnThread([&] { return SchemaProblemHere(body); });
}

NamespaceRead ElementNamespace(const std::string& body, const std::string& qualifiedName) {
  return OnOwnThread([&] { return ElementNamespaceHere(body, qualifiedName); });
}

ReadDocument ReadBack(const std::string& body) {
  return OnOwnThread([&] { return ReadBackHere(body); });
}

}  // namespace check
