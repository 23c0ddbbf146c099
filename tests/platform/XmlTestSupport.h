// Helpers shared by the XML service's tests: files, text conversion and the order stylesheet.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "platform/resources.h"
#include "platform/text.h"
#include "platform/xml.h"
#include "platform/xmlthread.h"

namespace xmltest {

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  // Through the stream buffer rather than istreambuf_iterator: GCC 12 at -O2 and above sees a
  // null buffer in the iterator's inlined reads that can never be there.
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return std::move(bytes).str();
}

inline std::string Fixture(const std::string& name) {
  return ReadFileBytes(std::string(ZOLODLV_FIXTURES_DIR) + "/" + name);
}

inline std::string Utf8(std::u16string_view text) { return platform::Utf16ToUtf8(text); }
inline std::u16string Utf16(std::string_view text) { return platform::Utf8ToUtf16(text); }

// A stylesheet's bytes read as the module reads its own: 8-bit text in the ANSI code page.
inline platform::XmlDocument ReadAsTheModuleReadsItsStylesheet(std::string_view bytes) {
  return platform::XmlDocument::ParseText(platform::AnsiToUtf16(bytes));
}

// The stylesheet as the module carries it, read as the module reads it.
inline platform::XmlDocument OrderStylesheet() {
  std::optional<std::string_view> bytes = platform::FindResourceBytes("order");
  if (!bytes) throw std::runtime_error("the ORDER resource is missing");
  return ReadAsTheModuleReadsItsStylesheet(*bytes);
}

// The test runner's main thread uses the XML service too, so it is prepared like any other.
inline const bool kMainThreadPreparedForXml = (platform::PrepareThreadForXml(), true);

// Whether the service runs on libxml2/libxslt, whose messages the tests know word for word;
// on another library a test only asks for a message at all.
#ifdef _WIN32
inline constexpr bool kLibxml2 = false;
#else
inline constexpr bool kLibxml2 = true;
#endif

inline bool MentionsOnLibxml2(const std::string& message, std::string_view libxml2Part) {
  return kLibxml2 ? message.find(libxml2Part) != std::string::npos : !message.empty();
}

// The serialised document as its element tree alone: without the XML declaration, and
// without the layout a serialiser may put between tags (line breaks and tabs; libxml2 writes
// none). Blanks between tags stay, so that a text of blanks is still seen.
inline std::string ElementText(const platform::XmlDocument& document) {
  const std::string text = document.ToUtf8();
  std::size_t start = 0;
  if (text.rfind("<?xml", 0) == 0) start = text.find("?>") + 2;
  std::string tree;
  for (std::size_t i = start; i < text.size(); ++i) {
    const bool layout = text[i] == '\r' || text[i] == '\n' || text[i] == '\t';
    if (!layout) {
      tree += text[i];
      continue;
    }
    const std::size_t end = text.find_first_not_of(" \r\n\t", i);
    const bool betweenTags =
        (tree.empty() || tree.back() == '>') && (end == std::string::npos || text[end] == '<');
    if (!betweenTags) {
      tree += text[i];
      continue;
    }
    i = (end == std::string::npos ? text.size() : end) - 1;
  }
  return tree;
}

// Every line feed of the text follows a carriage return, and the text ends with one.
inline void ExpectCrLfLines(const std::string& text) {
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
    EXPECT_TRUE(at > 0 && text[at - 1] == '\r') << "bare line feed at " << at << " in " << text;
  }
  EXPECT_EQ(text.find("\r\r"), std::string::npos) << text;
}

// The host's answer (UTF-8 bytes) transformed by the order stylesheet, as element text.
inline std::string TransformAnswer(std::string_view answerBytes) {
  platform::XmlDocument answer = platform::XmlDocument::ParseBytes(answerBytes);
  return ElementText(platform::TransformToDocument(answer.DocumentElement(), OrderStylesheet()));
}

}  // namespace xmltest
