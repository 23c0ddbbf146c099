// Which ids a command can carry: only text that an XML 1.0 document can hold.
#include <gtest/gtest.h>

#include <string>

#include "delivery/Commands.h"

namespace {

// One text and the verdict expected for it. The name becomes the last part of the test's name, so
// it must be unique in the table and hold only letters, digits and underscores.
struct TextCase {
  const char* name;
  std::u16string text;
  bool xml;
};
// GoogleTest prints a failing case through this, so the report shows its name instead of raw
// bytes.
std::ostream& operator<<(std::ostream& out, const TextCase& c) { return out << c.name; }

class XmlText : public testing::TestWithParam<TextCase> {};

TEST_P(XmlText, AcceptsOnlyXmlCharacters) {
  EXPECT_EQ(delivery::IsXmlText(GetParam().text), GetParam().xml);
}

const char16_t kHigh = 0xD83D;
const char16_t kLow = 0xDE00;

// Nul passes its length, 3: built from the pointer alone, the string would end at the NUL and be
// just "a", which is valid text.
INSTANTIATE_TEST_SUITE_P(
    Texts, XmlText,
    testing::Values(TextCase{"Empty", u"", true}, TextCase{"Plain", u"A-17?lang=en", true},
                    TextCase{"WhiteSpace", u"a\tb\nc\rd", true},
                    TextCase{"Cyrillic", u"\u0417\u0430\u043a\u0430\u0437", true},
                    TextCase{"Pair", std::u16string{u'a', kHigh, kLow, u'b'}, true},
                    TextCase{"LastBelowFffe", u"\uFFFD\uFFFD", true},
                    TextCase{"Nul", std::u16string(u"a\0b", 3), false},
                    TextCase{"Soh", u"a\u0001b", false}, TextCase{"VerticalTab", u"\u000B", false},
                    TextCase{"FormFeed", u"\u000C", false},
                    TextCase{"UnitSeparator", u"x\u001F", false},
                    TextCase{"Fffe", u"\uFFFE", false}, TextCase{"Ffff", u"a\uFFFF", false},
                    TextCase{"LoneHighAtEnd", std::u16string{u'a', kHigh}, false},
                    TextCase{"HighBeforeOther", std::u16string{kHigh, u'a'}, false},
                    TextCase{"LoneLow", std::u16string{kLow, u'a'}, false},
                    TextCase{"PairReversed", std::u16string{kLow, kHigh}, false},
                    TextCase{"TwoHighsThenLow", std::u16string{kHigh, kHigh, kLow}, false}),
    [](const testing::TestParamInfo<TextCase>& p) { return std::string(p.param.name); });

}  // namespace
