#include <gtest/gtest.h>

#include <ostream>

#include "CaseNames.h"
#include "delivery/PercentDecode.h"

namespace {

struct DecodeCase {
  std::u16string encoded;
  std::u16string decoded;
};
void PrintTo(const DecodeCase& c, std::ostream* out) { *out << testnames::Shown(c.encoded); }

class PercentDecoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(PercentDecoding, Decodes) {
  EXPECT_EQ(delivery::PercentDecode(GetParam().encoded), GetParam().decoded);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PercentDecoding,
    testing::Values(DecodeCase{u"%2Fzolo_getorder%2F12%20A.xml", u"/zolo_getorder/12 A.xml"},
                    DecodeCase{u"a+b", u"a+b"},
                    DecodeCase{u"%d0%97%D0%B0", u"\u0417\u0430"},  // UTF-8 bytes, either case
                    DecodeCase{u"%u0417%u0430", u"\u0417\u0430"},  // UTF-16 units
                    DecodeCase{u"%uD83D%uDE00",
                               u"\U0001F600"},    // a surrogate pair is one character
                    DecodeCase{u"x%zzy", u"xy"},  // not hexadecimal: dropped
                    DecodeCase{u"x%u12G4y", u"xy"},
                    DecodeCase{u"x%4", u"x"},  // cut short at the end
                    DecodeCase{u"x%", u"x"},
                    DecodeCase{u"%uD83Dx", u"\uFFFDx"},  // a lone surrogate has no UTF-8 form
                    DecodeCase{u"%FF", u"\uFFFD"},       // neither is a stray byte
                    DecodeCase{u"\u0141", u"A"},         // other characters: their low byte
                    DecodeCase{u"", u""}),
    [](const testing::TestParamInfo<DecodeCase>& row) {
      return testnames::Numbered(row.index, row.param.encoded);
    });

}  // namespace
