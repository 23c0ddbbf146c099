#include "ElementInBytes.h"

#include <libxml/SAX2.h>
#include <libxml/encoding.h>
#include <libxml/parserInternals.h>

#include <cstdint>
#include <stdexcept>

namespace hostsim {
namespace {

constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// One attribute of a start tag's text: its name, and where its value stands (inside quotes).
struct TagAttribute {
  std::string_view name;
  std::size_t valueBegin;
  std::size_t valueEnd;
};

// The attributes of a well-formed start tag's text ("<name" and its attributes, without the
// closing '>'), as the XML grammar lays them out.
std::vector<TagAttribute> AttributesOf(std::string_view tag) {
  std::vector<TagAttribute> found;
  std::size_t i = 1;
  while (i < tag.size() && !IsSpace(tag[i])) ++i;  // the element's name
  while (true) {
    while (i < tag.size() && IsSpace(tag[i])) ++i;
    if (i >= tag.size()) return found;
    const std::size_t nameBegin = i;
    while (i < tag.size() && tag[i] != '=' && !IsSpace(tag[i])) ++i;
    const std::string_view name = tag.substr(nameBegin, i - nameBegin);
    i = tag.find_first_of("\"'", i);
    if (i == std::string_view::npos) throw std::logic_error("a start tag without its value");
    const std::size_t close = tag.find(tag[i], i + 1);
    if (close == std::string_view::npos) throw std::logic_error("an unclosed attribute value");
    found.push_back({name, i + 1, close});
    i = close + 1;
  }
}

}  // namespace

ElementInBytes::ElementInBytes(std::string_view bytes, std::string_view child)
    : bytes_(bytes), child_(child) {
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX))
    throw std::runtime_error("document too large");
  xmlResetLastError();
  parser_ = xmlCreateMemoryParserCtxt(bytes.data(), static_cast<int>(bytes.size()));
  if (parser_ == nullptr) throw std::runtime_error("cannot start the XML parser");
  xmlCtxtUseOptions(parser_, kParseOptions);
  parser_->sax->startElementNs = &ElementInBytes::OnStartElement;
  parser_->_private = this;
  const int parsed = xmlParseDocument(parser_);
  doc_.reset(parser_->myDoc);
  parser_->myDoc = nullptr;
  if (parsed != 0 || !parser_->wellFormed || !doc_ || xmlDocGetRootElement(doc_.get()) == nullptr) {
    const xmlError* error = xmlCtxtGetLastError(parser_);
    std::string message =
        error != nullptr && error->message != nullptr ? error->message : "not well-formed XML";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
      message.pop_back();
    if (error != nullptr) message += " (line " + std::to_string(error->line) + ")";
    xmlFreeParserCtxt(parser_);
    throw std::runtime_error(message);
  }
  if (!failure_.empty()) {
    xmlFreeParserCtxt(parser_);
    throw std::runtime_error(failure_);
  }
}

ElementInBytes::~ElementInBytes() { xmlFreeParserCtxt(parser_); }

void ElementInBytes::OnStartElement(void* context, const xmlChar* name, const xmlChar* prefix,
                                    const xmlChar* uri, int namespaceCount,
                                    const xmlChar** namespaces, int attributeCount,
                                    int defaultedCount, const xmlChar** attributes) {
  xmlSAX2StartElementNs(context, name, prefix, uri, namespaceCount, namespaces, attributeCount,
                        defaultedCount, attributes);
  auto* parser = static_cast<xmlParserCtxt*>(context);
  auto* self = static_cast<ElementInBytes*>(parser->_private);
  // Depth 2: a child of the document element, which the tree builder has just pushed.
  if (self->element_ != nullptr || parser->nodeNr != 2 || parser->node == nullptr) return;
  if (self->child_ != reinterpret_cast<const char*>(name)) return;
  self->element_ = parser->node;
  self->Place(*parser);
}

// The parser calls back with its input at the tag's '>' or "/>", the whole tag still in its
// buffer (decoded to UTF-8). The tag's bytes are then the tag's text in the document's encoding,
// ending where the parser's input stands among the document's own bytes.
void ElementInBytes::Place(xmlParserCtxt& parser) {
  const xmlParserInput* input = parser.input;
  const xmlChar* lt = input->cur;
  while (lt > input->base && *lt != '<') --lt;
  encoding_ = input->buf != nullptr ? input->buf->encoder : nullptr;
  const std::optional<std::size_t> end = BytesBefore(*input);
  if (*lt != '<' || !end) {
    failure_ = "the parser cannot say where <" + child_ + "> stands";
    return;
  }
  tagText_.assign(reinterpret_cast<const char*>(lt), static_cast<std::size_t>(input->cur - lt));
  const auto encoded = Encode(tagText_);
  tagEnd_ = *end;
  if (!encoded || encoded->size() > tagEnd_ || tagEnd_ > bytes_.size() ||
      bytes_.substr(tagEnd_ - encoded->size(), encoded->size()) != *encoded) {
    failure_ = "the start tag of <" + child_ + "> is not found where the parser read it";
    return;
  }
  tagBegin_ = tagEnd_ - encoded->size();
}

// Without a conversion the parser reads the document's bytes themselves. With one, it has
// decoded some of them so far, and the decoded text it has not read yet stands for the last of
// those: that text encoded again. (libxml2's xmlByteConsumed counts the same way, but stops
// encoding after 32,000 bytes and so places a tag with more text behind it too far on.)
std::optional<std::size_t> ElementInBytes::BytesBefore(const xmlParserInput& input) const {
  if (encoding_ == nullptr) {
    return static_cast<std::size_t>(input.consumed) +
           static_cast<std::size_t>(input.cur - input.base);
  }
  const auto unread = Encode(std::string_view(reinterpret_cast<const char*>(input.cur),
                                              static_cast<std::size_t>(input.end - input.cur)));
  const auto decoded = static_cast<std::size_t>(input.buf->rawconsumed);
  if (!unread || unread->size() > decoded) return std::nullopt;
  return decoded - unread->size();
}

std::optional<std::string> ElementInBytes::Encode(std::string_view utf8) const {
  if (encoding_ == nullptr) return std::string(utf8);
  std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> in(xmlBufferCreate(), &xmlBufferFree);
  std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> out(xmlBufferCreate(), &xmlBufferFree);
  if (!in || !out) return std::nullopt;
  xmlBufferAdd(in.get(), reinterpret_cast<const xmlChar*>(utf8.data()),
               static_cast<int>(utf8.size()));
  // A conversion may take only a part of its input per call (the Windows simulator's code pages
  // do): again until all is taken. Characters that the encoding lacks would come out as
  // character references: not the same bytes, which the callers' comparison finds.
  while (xmlBufferLength(in.get()) > 0) {
    const int left = xmlBufferLength(in.get());
    if (xmlCharEncOutFunc(encoding_, out.get(), in.get()) < 0 || xmlBufferLength(in.get()) == left)
      return std::nullopt;
  }
  return std::string(reinterpret_cast<const char*>(xmlBufferContent(out.get())),
                     static_cast<std::size_t>(xmlBufferLength(out.get())));
}

std::string ElementInBytes::WithAttributes(const Attributes& attributes) const {
  if (element_ == nullptr) throw std::logic_error("no element to change");
  std::string tag = tagText_;
  std::string added;
  for (const auto& [name, value] : attributes) {
    bool present = false;
    // From the end, so that the places of the attributes before stay as they were.
    const auto found = AttributesOf(tag);
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
      if (it->name != name) continue;
      tag.replace(it->valueBegin, it->valueEnd - it->valueBegin, value);
      present = true;
      break;
    }
    if (!present) added += " " + name + "=\"" + value + "\"";
  }
  // Added after any space that ends the tag's text, so that the tag still ends as it did.
  std::size_t insertAt = tag.size();
  while (insertAt > 0 && IsSpace(tag[insertAt - 1])) --insertAt;
  tag.insert(insertAt, added);
  const auto encoded = Encode(tag);
  if (!encoded)
    throw std::runtime_error("the changed tag cannot be written in the document's encoding");
  std::string result(bytes_.substr(0, tagBegin_));
  result += *encoded;
  result += bytes_.substr(tagEnd_);
  return result;
}

}  // namespace hostsim
