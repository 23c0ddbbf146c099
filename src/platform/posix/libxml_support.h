// Shared pieces of the libxml2/libxslt side of the XML service: one-time library setup, the
// capture of the libraries' error messages, and owning handles.
#pragma once

#include <libxml/tree.h>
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

// While alive, libxml2's error messages on the calling thread go to this scope instead of to
// the thread's handlers; those are the caller's again when it ends. Scopes may nest. A scope
// belongs around one call into the library, so that nothing else runs while it is in place.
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

struct DocDeleter {
  void operator()(xmlDoc* doc) const noexcept { xmlFreeDoc(doc); }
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
