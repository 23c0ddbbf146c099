// The XML service's transformations on libxslt.
#include <libxml/tree.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <memory>
#include <mutex>

#include "platform/posix/libxml_support.h"
#include "platform/xml.h"

namespace platform {
namespace {

using libxml::DocPtr;
using libxml::ErrorCapture;

// Compiling a stylesheet and freeing it take and give back libxml2's process-wide dictionary
// lock once for every compiled XPath expression, and that lock puts a waiting thread to sleep.
// One lock of the module's own lets a single thread at a time through these two short steps,
// so that they seldom meet another thread at the library's lock; parsing and transforming,
// where the work grows with the answer, stay parallel.
std::mutex& StylesheetLock() {
  static std::mutex lock;
  return lock;
}

struct StylesheetDeleter {
  void operator()(xsltStylesheet* style) const noexcept {
    const std::lock_guard<std::mutex> hold(StylesheetLock());
    xsltFreeStylesheet(style);
  }
};
using StylesheetPtr = std::unique_ptr<xsltStylesheet, StylesheetDeleter>;

struct TransformContextDeleter {
  void operator()(xsltTransformContext* context) const noexcept {
    xsltFreeTransformContext(context);
  }
};

bool IsXsltElement(const xmlNode* node, const char* localName) {
  static constexpr char kXsltNamespace[] = "http://www.w3.org/1999/XSL/Transform";
  return node->type == XML_ELEMENT_NODE && node->ns != nullptr && node->ns->href != nullptr &&
         xmlStrEqual(node->ns->href, reinterpret_cast<const xmlChar*>(kXsltNamespace)) != 0 &&
         xmlStrEqual(node->name, reinterpret_cast<const xmlChar*>(localName)) != 0;
}

// libxslt loads an included or imported stylesheet while it compiles, under its process-wide
// default security preferences, which are the host's to choose. The module's stylesheets stand
// alone, so one that names another is refused before libxslt could load anything.
void RefuseIncludesAndImports(xmlDoc* tree) {
  const xmlNode* root = xmlDocGetRootElement(tree);
  if (root == nullptr) return;
  for (const xmlNode* top = root->children; top != nullptr; top = top->next) {
    if (IsXsltElement(top, "include") || IsXsltElement(top, "import")) {
      throw XmlError("the stylesheet may not include or import another stylesheet");
    }
  }
}

// libxslt compiles a stylesheet out of a tree that it then owns and rewrites. What it says of a
// broken stylesheet goes to its process-wide error function, which is the host's and stays so;
// the stylesheet is the module's own, so a fixed message says enough.
StylesheetPtr Compile(DocPtr tree) {
  RefuseIncludesAndImports(tree.get());
  StylesheetPtr style;
  {
    const std::lock_guard<std::mutex> hold(StylesheetLock());
    style.reset(xsltParseStylesheetDoc(tree.get()));
  }
  if (!style) throw XmlError("the stylesheet is not a valid XSLT stylesheet");
  tree.release();  // owned by style now
  return style;
}

// A copy for libxslt, so that the caller's document stays as it was.
DocPtr CopyOf(const XmlDocument& stylesheet, const ErrorCapture& capture) {
  DocPtr copy(xmlCopyDoc(libxml::DocOf(stylesheet), 1));
  if (!copy) capture.Raise("out of memory copying the stylesheet");
  return copy;
}

// A document whose only top-level node is the source element is transformed in place; any
// other source is first copied into a document of its own, so that the transformation starts
// at the element and sees nothing beside it.
xmlDoc* SourceDocument(xmlNode* source, DocPtr& ownCopy, const ErrorCapture& capture) {
  xmlDoc* doc = source->doc;
  bool alone = xmlDocGetRootElement(doc) == source;
  for (xmlNode* top = doc->children; alone && top != nullptr; top = top->next) {
    alone = top == source || top->type == XML_DTD_NODE;
  }
  if (alone) return doc;
  ownCopy.reset(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
  xmlNode* copy = ownCopy ? xmlDocCopyNode(source, ownCopy.get(), 1) : nullptr;
  if (copy == nullptr) capture.Raise("out of memory copying the source element");
  xmlDocSetRootElement(ownCopy.get(), copy);
  return ownCopy.get();
}

bool IsWhitespace(const xmlChar* text) {
  for (; text != nullptr && *text != 0; ++text) {
    if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r') return false;
  }
  return true;
}

// libxslt hands back whatever the stylesheet produced at the top, which may be no document at
// all: a result is one element, with only comments and processing instructions beside it.
// Whitespace text there carries nothing and is removed (a carriage return in it would be written
// as a character reference, which may not stand outside the element).
void KeepDocumentShape(xmlDoc* result) {
  int elements = 0;
  for (xmlNode* top = result->children; top != nullptr;) {
    xmlNode* next = top->next;
    switch (top->type) {
      case XML_ELEMENT_NODE:
        ++elements;
        break;
      case XML_COMMENT_NODE:
      case XML_PI_NODE:
      case XML_DTD_NODE:
        break;
      case XML_TEXT_NODE:
        if (!IsWhitespace(top->content)) {
          throw XmlError("the transformation's result holds text outside its document element");
        }
        xmlUnlinkNode(top);
        xmlFreeNode(top);
        break;
      default:
        throw XmlError("the transformation's result is not a well-formed document");
    }
    top = next;
  }
  if (elements > 1) {
    throw XmlError("the transformation's result holds more than one top-level element");
  }
}

DocPtr Apply(xsltStylesheet* style, xmlDoc* source, const ErrorCapture& capture) {
  std::unique_ptr<xsltTransformContext, TransformContextDeleter> context(
      xsltNewTransformContext(style, source));
  if (!context) capture.Raise("out of memory creating the transformation");
  xsltSecurityPrefs* forbidden = libxml::ForbidFilesAndNetwork();
  if (forbidden == nullptr || xsltSetCtxtSecurityPrefs(forbidden, context.get()) != 0) {
    capture.Raise("out of memory setting the transformation's security preferences");
  }
  xsltSetTransformErrorFunc(context.get(), nullptr, libxml::CaptureFormatted);
  DocPtr result(xsltApplyStylesheetUser(style, source, nullptr, nullptr, nullptr, context.get()));
  if (!result || context->state != XSLT_STATE_OK) capture.Raise("the transformation failed");
  KeepDocumentShape(result.get());
  return result;
}

XmlDocument Transform(const XmlElement& source, DocPtr stylesheetTree,
                      const ErrorCapture& capture) {
  StylesheetPtr style = Compile(std::move(stylesheetTree));
  DocPtr ownCopy;
  xmlDoc* sourceDoc = SourceDocument(libxml::NodeOf(source), ownCopy, capture);
  return libxml::WrapDocument(Apply(style.get(), sourceDoc, capture));
}

}  // namespace

XmlDocument TransformToDocument(const XmlElement& source, const XmlDocument& stylesheet) {
  libxml::EnsureLibrariesReady();
  ErrorCapture capture;
  return Transform(source, CopyOf(stylesheet, capture), capture);
}

XmlDocument TransformToDocument(const XmlElement& source, XmlDocument&& stylesheet) {
  libxml::EnsureLibrariesReady();
  ErrorCapture capture;
  DocPtr tree = libxml::TakeSoleTree(std::move(stylesheet));
  if (!tree) tree = CopyOf(stylesheet, capture);
  return Transform(source, std::move(tree), capture);
}

}  // namespace platform
