// Helpers shared by the XML service's tests: files, text conversion and the order stylesheet.
#pragma once

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/resources.h"
#include "platform/text.h"
#include "platform/xml.h"

namespace xmltest {

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string Fixture(const std::string& name) {
  return ReadFileBytes(std::string(ZOLODLV_FIXTURES_DIR) + "/" + name);
}

inline std::string Utf8(std::u16string_view text) { return platform::Utf16ToUtf8(text); }
inline std::u16string Utf16(std::string_view text) { return platform::Utf8ToUtf16(text); }

// The stylesheet as the module carries it.
inline platform::XmlDocument OrderStylesheet() {
  std::optional<std::string_view> bytes = platform::FindResourceBytes("order");
  if (!bytes) throw std::runtime_error("the ORDER resource is missing");
  return platform::XmlDocument::ParseBytes(*bytes);
}

// The serialised document without its XML declaration and without the final line end, so
// that expectations read as the element tree alone.
inline std::string BodyWithoutDeclaration(const platform::XmlDocument& document) {
  std::string text = document.ToUtf8();
  if (text.rfind("<?xml", 0) == 0) text.erase(0, text.find("\r\n") + 2);
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
  return text;
}

// The host's answer (UTF-8 bytes) transformed by the order stylesheet, as element text.
inline std::string TransformAnswer(std::string_view answerBytes) {
  platform::XmlDocument answer = platform::XmlDocument::ParseBytes(answerBytes);
  return BodyWithoutDeclaration(
      platform::TransformToDocument(answer.DocumentElement(), OrderStylesheet()));
}

}  // namespace xmltest
