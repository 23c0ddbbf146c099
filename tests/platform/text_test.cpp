#include "platform/text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using platform::Utf16ToUtf8;
using platform::Utf8ToUtf16;

struct Utf8Case {
  const char* name;
  std::string utf8;
  std::u16string utf16;
};
void PrintTo(const Utf8Case& c, std::ostream* out) { *out << c.name; }

class Utf8Decoding : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decoding, GivesUnitsOrOneReplacementPerBadByte) {
  EXPECT_EQ(Utf8ToUtf16(GetParam().utf8), GetParam().utf16);
}

// Well-formed exactly where decoding replaces nothing (no case holds a U+FFFD of its own), and
// then the bytes come back unchanged.
TEST_P(Utf8Decoding, IsWellFormedWhereNothingIsReplaced) {
  const bool replaced = GetParam().utf16.find(u'\uFFFD') != std::u16string::npos;
  EXPECT_EQ(platform::IsWellFormedUtf8(GetParam().utf8), !replaced);
  if (!replaced) {
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(GetParam().utf8)), GetParam().utf8);
  }
}

// The check reads ASCII runs in blocks of 32 and words of 8 bytes: each sequence at every place
// in and around such a block, with ASCII before and after it, is judged as the decoder judges it.
TEST_P(Utf8Decoding, IsWellFormedWhereverItStandsInAsciiText) {
  for (std::size_t before = 0; before <= 40; ++before) {
    for (std::size_t after : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{33}}) {
      const std::string bytes =
          std::string(before, 'a') + GetParam().utf8 + std::string(after, 'z');
      EXPECT_EQ(platform::IsWellFormedUtf8(bytes), Utf16ToUtf8(Utf8ToUtf16(bytes)) == bytes)
          << before << " bytes before, " << after << " after";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, Utf8Decoding,
    testing::Values(Utf8Case{"Ascii", "a<&>", u"a<&>"},
                    Utf8Case{"TwoBytes", "\xD0\x97\xD0\xB0", u"\u0417\u0430"},
                    Utf8Case{"ThreeBytes", "\xE2\x82\xAC", u"\u20AC"},
                    Utf8Case{"FourBytesArePair", "\xF0\x9F\x98\x80", u"\U0001F600"},
                    Utf8Case{"Highest", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
                    Utf8Case{"ZeroByteKept", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
                    Utf8Case{"Overlong", "\xC0\x80", u"\uFFFD\uFFFD"},
                    Utf8Case{"OverlongThree", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
                    Utf8Case{"EncodedSurrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
                    Utf8Case{"PastUnicode", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                    Utf8Case{"StrayContinuation", "a\x80z", u"a\uFFFDz"},
                    Utf8Case{"CutShort", "a\xD0", u"a\uFFFD"},
                    Utf8Case{"CutShortBeforeAscii", "\xE2\x82z", u"\uFFFD\uFFFDz"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A byte of 0x80 or more anywhere, in the words read eight at a time or in the tail after them.
TEST(AsciiCheck, FindsTheFirstHighByteWherever) {
  const std::string ascii = "<xsl:stylesheet version=\"1.0\"/>\r\n";
  EXPECT_TRUE(platform::IsAscii(""));
  EXPECT_TRUE(platform::IsAscii(ascii));
  for (std::size_t at = 0; at < ascii.size(); ++at) {
    std::string text = ascii;
    text[at] = '\x80';
    EXPECT_FALSE(platform::IsAscii(text)) << at;
  }
}

TEST(Utf8Encoding, PairsBecomeOneCharacterAndLoneSurrogatesAReplacement) {
  EXPECT_EQ(Utf16ToUtf8(u"a\u0417\u20AC\U0001F600"), "a\xD0\x97\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t(0xD83D), u'x'}), "\xEF\xBF\xBDx");
  EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t(0xDE00)}), "\xEF\xBF\xBD");
  EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t(0xD83D)}), "\xEF\xBF\xBD");
}

TEST(Utf8Encoding, RoundTripsEveryScalarValueClass) {
  std::u16string text;
  for (char32_t cp : {0x1u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xD7FFu, 0xE000u, 0xFFFFu}) {
    text += static_cast<char16_t>(cp);
  }
  text += u"\U00010000\U0010FFFF";
  EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text);
}

TEST(AnsiCodePage, IsWindows1252WhenUnset) {
  EXPECT_EQ(platform::AnsiToUtf16("\x80\xE9"), u"\u20AC\u00E9");
  EXPECT_EQ(platform::Utf16ToAnsi(u"\u20AC\u0417"), "\x80?");
}

}  // namespace
