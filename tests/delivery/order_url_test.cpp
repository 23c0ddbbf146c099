// The order URL rule against the pattern it stands for: ".+zolo_getorder\/(.+)\.xml" run
// through PCRE2 as a global replace by the first group (CR and LF as line breaks, no empty
// match). Every case and every random string must give what PCRE2 gives.
#include <gtest/gtest.h>

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <array>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "CaseNames.h"
#include "delivery/OrderUrl.h"

namespace {

PCRE2_SPTR16 Units(const char16_t* text) { return reinterpret_cast<PCRE2_SPTR16>(text); }

// The pattern as the rule was first written, with PCRE2's backtracking matcher. Fine for the
// short strings below; its cost grows with the cube of the length.
class PcreRule {
 public:
  PcreRule() {
    std::unique_ptr<pcre2_compile_context_16, decltype(&pcre2_compile_context_free_16)> context(
        pcre2_compile_context_create_16(nullptr), &pcre2_compile_context_free_16);
    pcre2_set_newline_16(context.get(), PCRE2_NEWLINE_ANYCRLF);
    int error = 0;
    PCRE2_SIZE offset = 0;
    code_.reset(pcre2_compile_16(Units(u".+zolo_getorder\\/(.+)\\.xml"), PCRE2_ZERO_TERMINATED, 0,
                                 &error, &offset, context.get()));
    if (!code_) throw std::logic_error("the reference pattern does not compile");
  }

  std::u16string Apply(const std::u16string& url) const {
    constexpr std::uint32_t options =
        PCRE2_SUBSTITUTE_GLOBAL | PCRE2_NOTEMPTY | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH;
    std::u16string result(url.size() + 1, u'\0');
    PCRE2_SIZE length = result.size();
    const int rc = pcre2_substitute_16(code_.get(), Units(url.c_str()), url.size(), 0, options,
                                       nullptr, nullptr, Units(u"$1"), PCRE2_ZERO_TERMINATED,
                                       reinterpret_cast<PCRE2_UCHAR16*>(result.data()), &length);
    if (rc < 0) throw std::runtime_error("PCRE2 failed with " + std::to_string(rc));
    result.resize(length);
    return result;
  }

 private:
  std::unique_ptr<pcre2_code_16, decltype(&pcre2_code_free_16)> code_{nullptr, &pcre2_code_free_16};
};

const PcreRule& Reference() {
  static const PcreRule rule;
  return rule;
}

// Control characters spelled out, so that a failing case can be read.
std::string Visible(const std::u16string& text) {
  std::string out;
  for (const char16_t c : text) {
    if (c == u'\r') {
      out += "\\r";
    } else if (c == u'\n') {
      out += "\\n";
    } else if (c < 0x20 || c > 0x7E) {
      out += "\\u" + std::to_string(static_cast<unsigned>(c));
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

struct UrlCase {
  std::u16string url;
  std::u16string result;  // what the rule gives; equal to url when it does not match
};
std::ostream& operator<<(std::ostream& out, const UrlCase& c) {
  if (c.url.empty()) return out << "empty";
  return out << "\"" << Visible(c.url) << "\"";
}

class OrderUrlRule : public testing::TestWithParam<UrlCase> {};

TEST_P(OrderUrlRule, GivesWhatThePatternGives) {
  EXPECT_EQ(Visible(Reference().Apply(GetParam().url)), Visible(GetParam().result))
      << "the table disagrees with PCRE2";
  EXPECT_EQ(Visible(delivery::ApplyOrderUrlRule(GetParam().url)), Visible(GetParam().result));
}

const std::u16string kLoneSurrogate(1, char16_t(0xD800));

INSTANTIATE_TEST_SUITE_P(
    Urls, OrderUrlRule,
    testing::Values(
        UrlCase{u"/zolo_getorder/12345.xml", u"12345"},
        UrlCase{u"/api/zolo_getorder/A-17.xml", u"A-17"},
        UrlCase{u"/zolo_getorder/77.xml?lang=en", u"77?lang=en"},
        UrlCase{u"/zolo_getorder/5.xml.xml", u"5.xml"},
        UrlCase{u"/a/zolo_getorder/1/zolo_getorder/2.xml", u"2"},
        UrlCase{u"/zolo_getorder/\u0417\u0430\u043a\u0430\u0437.xml",
                u"\u0417\u0430\u043a\u0430\u0437"},
        // Pieces that only just fit: one character before the path, one in the id.
        UrlCase{u"/zolo_getorder/x.xml", u"x"}, UrlCase{u"zolo_getorder/zolo_getorder/9.xml", u"9"},
        // The last path piece that leaves room for an id before the last ".xml".
        UrlCase{u"/zolo_getorder/1/zolo_getorder/.xml", u"1/zolo_getorder/"},
        UrlCase{u"/zolo_getorder/1.xml/zolo_getorder/.xml", u"1.xml/zolo_getorder/"},
        UrlCase{u"/zolo_getorder/zolo_getorder/.xml", u"zolo_getorder/"},
        UrlCase{u"/zolo_getorder/a.xml/b.xml?c", u"a.xml/b?c"},
        // No match: the URL comes back as it is.
        UrlCase{u"zolo_getorder/9.xml", u"zolo_getorder/9.xml"},
        UrlCase{u"/zolo_getorder/.xml", u"/zolo_getorder/.xml"},
        UrlCase{u"/ZOLO_GETORDER/9.xml", u"/ZOLO_GETORDER/9.xml"},
        UrlCase{u"/zolo_getorder/9.json", u"/zolo_getorder/9.json"},
        UrlCase{u"/zolo_getorder/9.XML", u"/zolo_getorder/9.XML"},
        UrlCase{u"/zolo_getorder9.xml", u"/zolo_getorder9.xml"}, UrlCase{u"", u""},
        // A dot matches no line break, so a match cannot span one, whichever it is.
        UrlCase{u"/zolo_getorder/1\n2.xml", u"/zolo_getorder/1\n2.xml"},
        UrlCase{u"/zolo_getorder/1\r2.xml", u"/zolo_getorder/1\r2.xml"},
        UrlCase{u"/zolo_getorder/1\r\n2.xml", u"/zolo_getorder/1\r\n2.xml"},
        UrlCase{u"/\nzolo_getorder/2.xml", u"/\nzolo_getorder/2.xml"},
        // Each line has its own match; the line breaks and unmatched lines stay.
        UrlCase{u"/zolo_getorder/1.xml\n/zolo_getorder/2.xml", u"1\n2"},
        UrlCase{u"/zolo_getorder/1.xml\r\n/zolo_getorder/2.xml?q\r\nrest", u"1\r\n2?q\r\nrest"},
        UrlCase{u"a\r/zolo_getorder/3.xml\r\rb", u"a\r3\r\rb"},
        UrlCase{u"\n\n/zolo_getorder/4.xml\n", u"\n\n4\n"},
        UrlCase{u"/zolo_getorder/\t.xml", u"\t"},
        // A lone surrogate is just a unit to the rule.
        UrlCase{u"/zolo_getorder/" + kLoneSurrogate + u".xml", kLoneSurrogate},
        UrlCase{std::u16string(u"/zolo_getorder/a\0b.xml", 22), std::u16string(u"a\0b", 3)}),
    [](const testing::TestParamInfo<UrlCase>& row) {
      return testnames::Numbered(row.index, row.param.url);
    });

// Strings of the rule's own pieces, near-misses and line breaks, up to twelve pieces long:
// they reach every branch of the pattern's backtracking, and PCRE2 finishes them at once.
TEST(OrderUrlRuleRandom, AgreesWithThePatternOnStringsOfItsPieces) {
  const std::array<std::u16string, 13> pieces = {u"zolo_getorder/",
                                                 u"zolo_getorder",
                                                 u"olo_getorder/",
                                                 u".xml",
                                                 u".xm",
                                                 u"xml",
                                                 u"/",
                                                 u".",
                                                 u"x",
                                                 u"\r",
                                                 u"\n",
                                                 u"\r\n",
                                                 u"\u0416"};
  std::mt19937 random(20261224);  // fixed, so that a failure can be repeated
  std::uniform_int_distribution<std::size_t> count(0, 12);
  std::uniform_int_distribution<std::size_t> which(0, pieces.size() - 1);
  int matched = 0;
  for (int n = 0; n < 50000; ++n) {
    std::u16string url;
    for (std::size_t k = count(random); k > 0; --k) url += pieces[which(random)];
    const std::u16string expected = Reference().Apply(url);
    ASSERT_EQ(Visible(delivery::ApplyOrderUrlRule(url)), Visible(expected))
        << "for \"" << Visible(url) << "\"";
    matched += expected != url;
  }
  EXPECT_GT(matched, 1000) << "the strings seldom match: the test says little";
}

TEST(UrlForLog, WritesNulAsAnEscapeAndKeepsEverythingElse) {
  EXPECT_EQ(delivery::UrlForLog(std::u16string(u"/a\0b\0\t\u0416%00\r", 11)),
            u"/a%00b%00\t\u0416%00\r");
  EXPECT_EQ(delivery::UrlForLog(u""), u"");
}

}  // namespace
