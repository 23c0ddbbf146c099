// Shared pieces of the libxml2/libxslt side of the XML service: one-time library setup, the
// capture of the libraries' error messages, and owning handles.
#pragma once

#include <libxml/globals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxslt/security.h>

#include <memory>
#include <string>

#include "platform/xml.h"

namespace platform::libxml {

// Initialises libxml2 and libxslt once per process (thread-safe); sets nothing of theirs.
void EnsureLibrariesReady();

// The module's security preferences for a transformation context: every file and network
// operation refused. Null when they could not be made; a context must then not run.
xsltSecurityPrefs* ForbidFilesAndNetwork();

// While alive, the calling thread's libxml2 defaults that parsing, building a tree and
// serialising read are the library's own: blank text kept, no DTD loaded or validated, no
// entity substituted unless asked for, no debug output, empty elements written as such,
// indentation, no node callbacks, buffer growth and size, and a last error of its own. A host
// may have set any of them for its thread; the thread's values are put back when the scope
// ends. A call is then read and written alike on every thread.
class ThreadDefaults {
 public:
  ThreadDefaults();
  ~ThreadDefaults();
  ThreadDefaults(const ThreadDefaults&) = delete;
  ThreadDefaults& operator=(const ThreadDefaults&) = delete;

 private:
  int keepBlanks_;
  int loadExternalDtd_;
  int validate_;
  int pedantic_;
  int lineNumbers_;
  int substituteEntities_;
  int warnings_;
  int debugEntities_;
  int noEmptyTags_;
  int indentTree_;
  const char* indentString_;
  xmlRegisterNodeFunc registerNode_;
  xmlDeregisterNodeFunc deregisterNode_;
  xmlBufferAllocationScheme bufferScheme_;
  int bufferSize_;
  xmlError lastError_;
};

// While alive, libxml2's error messages on the calling thread go to this scope instead of to
// the thread's handlers, and the thread's defaults are the library's own (ThreadDefaults);
// both are the caller's again when it ends. Scopes may nest. A scope belongs around one call
// into the library, so that nothing else runs while it is in place.
class ErrorCapture {
 public:
  ErrorCapture();
  ~ErrorCapture();
  ErrorCapture(const ErrorCapture&) = delete;
  ErrorCapture& operator=(const ErrorCapture&) = delete;

  // The captured messages, one clause per message, or fallback when the library said nothing.
  std::string Message(const char* fallback) const;
  [[noreturn]] void Raise(const char* fallback) const;

 private:
  ThreadDefaults defaults_;
  void* savedGenericContext_;
  xmlGenericErrorFunc savedGeneric_;
  void* savedStructuredContext_;
  xmlStructuredErrorFunc savedStructured_;
  std::string* savedSink_;
  std::string captured_;
};

// Appends a printf-style message to the capture of the calling thread (the generic handler, and
// a transformation context's own).
void CaptureFormatted(void* context, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Frees a tree with the library's own defaults on the thread (ThreadDefaults): freeing reads
// them too (the node callbacks).
void FreeTree(xmlDoc* doc) noexcept;

struct DocDeleter {
  void operator()(xmlDoc* doc) const noexcept { FreeTree(doc); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocDeleter>;

// Owning document handle for XmlDocument; releases the tree with its last handle.
XmlDocument WrapDocument(DocPtr doc);
// The tree of a document that no other handle refers to, now owned by the caller; null (and
// the document left as it was) when the tree is shared.
DocPtr TakeSoleTree(XmlDocument&& document);
xmlDoc* DocOf(const XmlDocument& document);
xmlNode* NodeOf(const XmlElement& element);

std::u16string FromXmlChars(const xmlChar* text);
std::string ToXmlChars(std::u16string_view text);

}  // namespace platform::libxml
