// Finding the encoding declaration of a leading XML declaration:
//   XMLDecl      ::= '<?xml' VersionInfo EncodingDecl? SDDecl? S? '?>'
//   VersionInfo  ::= S 'version' Eq ("'" VersionNum "'" | '"' VersionNum '"')
//   EncodingDecl ::= S 'encoding' Eq ('"' EncName '"' | "'" EncName "'")
//   EncName      ::= [A-Za-z] ([A-Za-z0-9._] | '-')*
//   Eq           ::= S? '=' S?
#include "platform/win32/xml_declaration.h"

namespace platform::msxml {
namespace {

// A cursor over the declaration; every step either consumes what it names or fails.
class Reader {
 public:
  Reader(std::u16string_view text, std::size_t at) : text_(text), at_(at) {}

  std::size_t At() const { return at_; }

  bool Blanks() {
    const std::size_t start = at_;
    while (at_ < text_.size() && IsBlank(text_[at_])) ++at_;
    return at_ > start;
  }
  bool Literal(std::u16string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }
  bool Equals() {
    Blanks();
    if (!Literal(u"=")) return false;
    Blanks();
    return true;
  }
  // A quoted value; its text (without the quotes) goes to value.
  bool Quoted(std::u16string_view* value) {
    if (at_ >= text_.size() || (text_[at_] != u'"' && text_[at_] != u'\'')) return false;
    const std::size_t close = text_.find(text_[at_], at_ + 1);
    if (close == std::u16string_view::npos) return false;
    *value = text_.substr(at_ + 1, close - at_ - 1);
    at_ = close + 1;
    return true;
  }

 private:
  static bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

  std::u16string_view text_;
  std::size_t at_;
};

bool IsAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

bool IsEncodingName(std::u16string_view name) {
  if (name.empty() || !IsAsciiLetter(name[0])) return false;
  for (const char16_t c : name.substr(1)) {
    const bool allowed =
        IsAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'.' || c == u'_' || c == u'-';
    if (!allowed) return false;
  }
  return true;
}

}  // namespace

std::u16string WithoutDeclaredEncoding(std::u16string_view text) {
  const std::size_t start = !text.empty() && text[0] == u'\xFEFF' ? 1 : 0;
  Reader reader(text, start);
  std::u16string_view version;
  std::u16string_view encoding;
  if (!reader.Literal(u"<?xml") || !reader.Blanks() || !reader.Literal(u"version") ||
      !reader.Equals() || !reader.Quoted(&version)) {
    return std::u16string(text);
  }
  const std::size_t declarationStart = reader.At();
  if (!reader.Blanks() || !reader.Literal(u"encoding") || !reader.Equals() ||
      !reader.Quoted(&encoding) || !IsEncodingName(encoding)) {
    return std::u16string(text);
  }
  std::u16string result(text.substr(0, declarationStart));
  result.append(text.substr(reader.At()));
  return result;
}

}  // namespace platform::msxml
