#include <gtest/gtest.h>

#include "delivery/OrderUrl.h"

namespace {

struct UrlCase {
  std::u16string url;
  std::u16string result;  // what the rule gives; equal to url when it does not match
};

class OrderUrlRule : public testing::TestWithParam<UrlCase> {};

TEST_P(OrderUrlRule, GivesTheExpectedText) {
  EXPECT_EQ(delivery::ApplyOrderUrlRule(GetParam().url), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Urls, OrderUrlRule,
    testing::Values(UrlCase{u"/zolo_getorder/12345.xml", u"12345"},
                    UrlCase{u"/api/zolo_getorder/A-17.xml", u"A-17"},
                    UrlCase{u"/zolo_getorder/77.xml?lang=en", u"77?lang=en"},
                    UrlCase{u"/zolo_getorder/5.xml.xml", u"5.xml"},
                    UrlCase{u"/a/zolo_getorder/1/zolo_getorder/2.xml", u"2"},
                    UrlCase{u"/zolo_getorder/\u0417\u0430\u043a\u0430\u0437.xml",
                            u"\u0417\u0430\u043a\u0430\u0437"},
                    // No match: the URL comes back as it is.
                    UrlCase{u"zolo_getorder/9.xml", u"zolo_getorder/9.xml"},
                    UrlCase{u"/zolo_getorder/.xml", u"/zolo_getorder/.xml"},
                    UrlCase{u"/ZOLO_GETORDER/9.xml", u"/ZOLO_GETORDER/9.xml"},
                    UrlCase{u"/zolo_getorder/9.json", u"/zolo_getorder/9.json"}, UrlCase{u"", u""},
                    // A dot matches no line break, so a match cannot span one.
                    UrlCase{u"/zolo_getorder/1\n2.xml", u"/zolo_getorder/1\n2.xml"},
                    // A lone surrogate is just a unit to the rule.
                    UrlCase{std::u16string(u"/zolo_getorder/") + char16_t(0xD800) + u".xml",
                            std::u16string(1, char16_t(0xD800))}));

}  // namespace
