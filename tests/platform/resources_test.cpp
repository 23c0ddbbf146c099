// The resources compiled into the module: found by name without regard to case, byte for byte
// the stylesheet file.
#include <gtest/gtest.h>

#include <string>

#include "XmlTestSupport.h"

namespace {

TEST(EmbeddedResources, FindsTheOrderStylesheetWhateverTheCase) {
  const std::string file = xmltest::ReadFileBytes(ZOLODLV_ORDER_XSL);
  for (const char* name : {"order", "ORDER", "Order", "oRdEr"}) {
    std::optional<std::string_view> bytes = platform::FindResourceBytes(name);
    ASSERT_TRUE(bytes.has_value()) << name;
    EXPECT_EQ(*bytes, file) << name;
  }
}

TEST(EmbeddedResources, OtherNamesAreNotFound) {
  for (const char* name : {"", "orde", "orders", "order ", "ORDER.xsl"}) {
    EXPECT_FALSE(platform::FindResourceBytes(name).has_value()) << '"' << name << '"';
  }
}

TEST(EmbeddedResources, OrderStylesheetIsAsciiWithCrLfLines) {
  std::string_view bytes = platform::FindResourceBytes("order").value();
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    ASSERT_LT(byte, 0x80u) << "non-ASCII byte at " << i;
    if (byte == '\n') {
      ASSERT_EQ(bytes[i - 1], '\r') << "bare line feed at " << i;
    }
    if (byte == '\r') {
      ASSERT_EQ(bytes[i + 1], '\n') << "bare carriage return at " << i;
    }
  }
}

// The module parses its ASCII stylesheet from its bytes: the same document as its text in the
// ANSI code page, which the resource is.
TEST(EmbeddedResources, OrderStylesheetReadFromItsBytesIsItsText) {
  std::string_view bytes = platform::FindResourceBytes("order").value();
  ASSERT_TRUE(platform::IsAscii(bytes));
  EXPECT_EQ(platform::AnsiToUtf16(bytes), platform::Utf8ToUtf16(bytes));
  EXPECT_EQ(platform::XmlDocument::ParseUtf8(bytes).ToUtf8(),
            platform::XmlDocument::ParseText(platform::AnsiToUtf16(bytes)).ToUtf8());
}

}  // namespace
