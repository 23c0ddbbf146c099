// XML documents and XSLT 1.0 transformations: parse, read elements, texts and attributes,
// apply a stylesheet, serialise.
//
// Documents and elements are handles: copies refer to the same tree, and an element keeps its
// document alive. What stands behind a handle belongs to the platform side (a tree of the
// system's XML library, or a COM object); callers only pass handles around.
//
// Parsing is safe for documents from outside: nothing is fetched from the network or from
// files, and a document that declares a DTD (and with it any entity of its own) is refused, so
// that neither external entities nor entity expansion can take effect. A transformation reads
// and writes no file and opens no URL.
//
// Every call reads and writes as the XML library does by its own defaults, whatever the calling
// thread has set of them (blank text, empty tags, indentation, ...); the thread's settings are
// its own again afterwards. A 200 body is always well-formed XML that reads back as the
// document: namespace names too are written escaped.
//
// Every document parsed holds elements nested at most kMaxElementDepth deep; a deeper one is
// refused as not well-formed would be.
//
// Every failure is raised as XmlError; its message is the XML library's own text where the
// library reports the failure. Any thread may use the service; handles of one document must not
// be used by two threads at once.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The deepest nesting of elements a parsed document may have, its document element counting as
// 1. It is MSXML 6's own default, set explicitly on every MSXML document so that no setting of
// the system's changes it; libxml2's own limit lets one level more through, so the Linux side
// refuses the next level itself. A site's answer or request never comes near it, and a bound
// keeps a hostile document from exhausting the stack of the parser or the transformation.
inline constexpr int kMaxElementDepth = 256;

class XmlError : public std::runtime_error {
 public:
  // message: UTF-8.
  explicit XmlError(const std::string& message) : std::runtime_error(message) {}
};

class XmlElement {
 public:
  // For the platform side: node is an opaque handle that owns what it needs.
  explicit XmlElement(std::shared_ptr<void> node) : node_(std::move(node)) {}

  // The qualified name ("prefix:local" or "local"), as written in the document.
  std::u16string Name() const;

  bool HasChildNodes() const;

  // Child elements whose qualified name equals name exactly, in document order.
  std::vector<XmlElement> ChildElements(std::u16string_view name) const;
  std::optional<XmlElement> FirstChildElement(std::u16string_view name) const;

  // The text of an element that holds a single text or character-data node, or the empty text
  // for an empty element. Any other content (more than one such node, an element, a comment,
  // an entity reference, ...) raises XmlError.
  std::u16string SingleText() const;

  // The value of the attribute whose qualified name equals name exactly; nullopt when absent.
  std::optional<std::u16string> Attribute(std::u16string_view name) const;

  const std::shared_ptr<void>& Handle() const { return node_; }

 private:
  std::shared_ptr<void> node_;
};

class XmlDocument {
 public:
  // For the platform side: doc is an opaque handle that owns the tree.
  explicit XmlDocument(std::shared_ptr<void> doc) : doc_(std::move(doc)) {}

  // Bytes as they came: the encoding is taken from the document itself (byte-order mark or
  // XML declaration; UTF-8 when neither is present).
  static XmlDocument ParseBytes(std::string_view bytes);
  // Text already decoded: an encoding named in its XML declaration is ignored. A NUL character
  // anywhere makes the text not well-formed.
  static XmlDocument ParseText(std::u16string_view text);
  // UTF-8 bytes read as text: the same document as ParseText(Utf8ToUtf16(utf8)) for every
  // input, ill-formed UTF-8 included, without the detour through UTF-16 where it is not needed.
  static XmlDocument ParseUtf8(std::string_view utf8);
  // Raises XmlError when the document has no document element.
  XmlElement DocumentElement() const;

  // The document as XML text, its lines separated and ended by CR LF (a line break follows the
  // last line too), well-formed and reading back as this document. An XML declaration, if the
  // library writes one, names UTF-8.
  std::u16string ToText() const;
  // The same text encoded as UTF-8, without a byte-order mark.
  std::string ToUtf8() const;
  // The same as UTF-8 without any XML declaration, whether or not the document carries one or
  // the library writes one: for a caller that leads the text with a declaration of its own.
  std::string ToUtf8WithoutDeclaration() const;

  const std::shared_ptr<void>& Handle() const { return doc_; }
  // For the platform side: the handle moved out; this document is empty afterwards.
  std::shared_ptr<void> TakeHandle() && { return std::move(doc_); }

 private:
  std::shared_ptr<void> doc_;
};

// Applies the stylesheet document (its document element is xsl:stylesheet) to source and
// returns the result as a new document. A result that is not a document (more than one
// top-level element, text beside the element) raises XmlError, or, where the platform's
// processor drops such a result, gives a document without a document element. The source's document may lose
// whitespace-only text nodes that the stylesheet strips (xsl:strip-space); it is otherwise left
// as it was.
XmlDocument TransformToDocument(const XmlElement& source, const XmlDocument& stylesheet);
// The same, for a stylesheet document that is not needed afterwards: when no other handle
// refers to it, the processor takes the tree itself instead of a copy. The handle is empty
// afterwards.
XmlDocument TransformToDocument(const XmlElement& source, XmlDocument&& stylesheet);

}  // namespace platform
