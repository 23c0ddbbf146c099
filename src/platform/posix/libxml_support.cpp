// One-time setup of libxml2 and libxslt, error capture and handle helpers.
#include "platform/posix/libxml_support.h"

#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxslt/security.h>
#include <libxslt/xslt.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "platform/text.h"

namespace platform::libxml {
namespace {

// The capture that the calling thread's library messages go to, if any.
thread_local std::string* tSink = nullptr;

void Append(const char* text) {
  if (tSink != nullptr && text != nullptr) tSink->append(text);
}

void CaptureStructured(void* /*context*/, xmlErrorPtr error) {
  if (error == nullptr) return;
  Append(error->message);
  Append("\n");
}

void InitialiseLibraries() {
  // Only the libraries' own one-time set-up, which they need before any use and which changes
  // nothing a host or another user of them has chosen. Their error functions, memory functions
  // and default security preferences stay the process's own.
  xmlInitParser();
  xsltInit();
}

// Every file and network operation of a transformation is refused. The preferences are given to
// each transformation context; libxslt's process-wide defaults are never touched.
xsltSecurityPrefs* NewForbiddingPreferences() {
  xsltSecurityPrefsPtr prefs = xsltNewSecurityPrefs();
  if (prefs == nullptr) return nullptr;
  for (xsltSecurityOption option :
       {XSLT_SECPREF_READ_FILE, XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
        XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK}) {
    if (xsltSetSecurityPrefs(prefs, option, xsltSecurityForbid) != 0) {
      xsltFreeSecurityPrefs(prefs);
      return nullptr;
    }
  }
  return prefs;
}

std::string TrimmedClauses(const std::string& text) {
  std::string joined;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::size_t first = text.find_first_not_of(" \t\r", start);
    std::size_t last = text.find_last_not_of(" \t\r", end == 0 ? 0 : end - 1);
    if (first != std::string::npos && first < end && last != std::string::npos && last >= first) {
      if (!joined.empty()) joined += "; ";
      joined.append(text, first, last - first + 1);
    }
    start = end + 1;
  }
  return joined;
}

}  // namespace

void CaptureFormatted(void* /*context*/, const char* format, ...) {
  if (tSink == nullptr || format == nullptr) return;
  char buffer[1024];
  va_list args;
  va_start(args, format);
  int length = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (length < 0) return;
  if (static_cast<std::size_t>(length) < sizeof buffer) {
    tSink->append(buffer, static_cast<std::size_t>(length));
    return;
  }
  std::string large(static_cast<std::size_t>(length) + 1, '\0');
  va_start(args, format);
  std::vsnprintf(large.data(), large.size(), format, args);
  va_end(args);
  large.pop_back();
  tSink->append(large);
}

void EnsureLibrariesReady() {
  static std::once_flag once;
  std::call_once(once, InitialiseLibraries);
}

xsltSecurityPrefs* ForbidFilesAndNetwork() {
  // Made once and never freed: a transformation on another thread may be using it while the
  // process ends. Read-only after it is made, so any number of contexts share it.
  static xsltSecurityPrefs* const prefs = NewForbiddingPreferences();
  return prefs;
}

ThreadDefaults::ThreadDefaults()
    : keepBlanks_(xmlKeepBlanksDefaultValue),
      loadExternalDtd_(xmlLoadExtDtdDefaultValue),
      validate_(xmlDoValidityCheckingDefaultValue),
      pedantic_(xmlPedanticParserDefaultValue),
      lineNumbers_(xmlLineNumbersDefaultValue),
      substituteEntities_(xmlSubstituteEntitiesDefaultValue),
      warnings_(xmlGetWarningsDefaultValue),
      debugEntities_(xmlParserDebugEntities),
      noEmptyTags_(xmlSaveNoEmptyTags),
      indentTree_(xmlIndentTreeOutput),
      indentString_(xmlTreeIndentString),
      registerNode_(xmlRegisterNodeDefaultValue),
      deregisterNode_(xmlDeregisterNodeDefaultValue),
      bufferScheme_(xmlBufferAllocScheme),
      bufferSize_(xmlDefaultBufferSize),
      lastError_() {
  // The values libxml2 starts every thread with when no one has changed them.
  xmlKeepBlanksDefaultValue = 1;
  xmlLoadExtDtdDefaultValue = 0;
  xmlDoValidityCheckingDefaultValue = 0;
  xmlPedanticParserDefaultValue = 0;
  xmlLineNumbersDefaultValue = 0;
  xmlSubstituteEntitiesDefaultValue = 0;
  xmlGetWarningsDefaultValue = 1;
  xmlParserDebugEntities = 0;
  xmlSaveNoEmptyTags = 0;
  xmlIndentTreeOutput = 1;
  xmlTreeIndentString = "  ";
  xmlRegisterNodeDefaultValue = nullptr;
  xmlDeregisterNodeDefaultValue = nullptr;
  xmlBufferAllocScheme = XML_BUFFER_ALLOC_EXACT;
  xmlDefaultBufferSize = BASE_BUFFER_SIZE;
  // Every report of the library is kept as the thread's last error as well; the host's own
  // is kept here and comes back at the end.
  if (xmlError* last = xmlGetLastError(); last != nullptr) xmlCopyError(last, &lastError_);
}

ThreadDefaults::~ThreadDefaults() {
  if (lastError_.code != XML_ERR_OK || xmlGetLastError() != nullptr) {
    xmlResetLastError();
    if (lastError_.code != XML_ERR_OK) xmlCopyError(&lastError_, &xmlLastError);
    xmlResetError(&lastError_);
  }
  xmlDefaultBufferSize = bufferSize_;
  xmlBufferAllocScheme = bufferScheme_;
  xmlDeregisterNodeDefaultValue = deregisterNode_;
  xmlRegisterNodeDefaultValue = registerNode_;
  xmlTreeIndentString = indentString_;
  xmlIndentTreeOutput = indentTree_;
  xmlSaveNoEmptyTags = noEmptyTags_;
  xmlParserDebugEntities = debugEntities_;
  xmlGetWarningsDefaultValue = warnings_;
  xmlSubstituteEntitiesDefaultValue = substituteEntities_;
  xmlLineNumbersDefaultValue = lineNumbers_;
  xmlPedanticParserDefaultValue = pedantic_;
  xmlDoValidityCheckingDefaultValue = validate_;
  xmlLoadExtDtdDefaultValue = loadExternalDtd_;
  xmlKeepBlanksDefaultValue = keepBlanks_;
}

ErrorCapture::ErrorCapture()
    : savedGenericContext_(xmlGenericErrorContext),
      savedGeneric_(xmlGenericError),
      savedStructuredContext_(xmlStructuredErrorContext),
      savedStructured_(xmlStructuredError),
      savedSink_(tSink) {
  xmlSetGenericErrorFunc(nullptr, CaptureFormatted);
  xmlSetStructuredErrorFunc(nullptr, CaptureStructured);
  tSink = &captured_;
}

ErrorCapture::~ErrorCapture() {
  tSink = savedSink_;
  xmlSetStructuredErrorFunc(savedStructuredContext_, savedStructured_);
  xmlSetGenericErrorFunc(savedGenericContext_, savedGeneric_);
}

std::string ErrorCapture::Message(const char* fallback) const {
  std::string message = TrimmedClauses(captured_);
  return message.empty() ? std::string(fallback) : message;
}

void ErrorCapture::Raise(const char* fallback) const { throw XmlError(Message(fallback)); }

namespace {

// Frees the tree with the last handle, unless the tree was taken out before.
struct SharedTreeDeleter {
  bool taken = false;
  void operator()(void* tree) const noexcept {
    if (!taken) FreeTree(static_cast<xmlDoc*>(tree));
  }
};

}  // namespace

void FreeTree(xmlDoc* doc) noexcept {
  if (doc == nullptr) return;
  const ThreadDefaults defaults;
  xmlFreeDoc(doc);
}

XmlDocument WrapDocument(DocPtr doc) {
  return XmlDocument(std::shared_ptr<void>(doc.release(), SharedTreeDeleter{}));
}

DocPtr TakeSoleTree(XmlDocument&& document) {
  std::shared_ptr<void> handle = std::move(document).TakeHandle();
  auto* deleter = std::get_deleter<SharedTreeDeleter>(handle);
  if (handle.use_count() != 1 || deleter == nullptr || handle.get() == nullptr) {
    document = XmlDocument(std::move(handle));
    return nullptr;
  }
  deleter->taken = true;
  DocPtr tree(static_cast<xmlDoc*>(handle.get()));
  handle.reset();
  return tree;
}

xmlDoc* DocOf(const XmlDocument& document) {
  auto* doc = static_cast<xmlDoc*>(document.Handle().get());
  if (doc == nullptr) throw XmlError("empty XML document handle");
  return doc;
}

xmlNode* NodeOf(const XmlElement& element) {
  auto* node = static_cast<xmlNode*>(element.Handle().get());
  if (node == nullptr) throw XmlError("empty XML element handle");
  return node;
}

std::u16string FromXmlChars(const xmlChar* text) {
  if (text == nullptr) return {};
  return Utf8ToUtf16(reinterpret_cast<const char*>(text));
}

std::string ToXmlChars(std::u16string_view text) { return Utf16ToUtf8(text); }

}  // namespace platform::libxml
