// Comparison of dotted version texts, as the version gate uses it for the middle server.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "CaseNames.h"
#include "frame/intfcom_entry.h"

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

struct VersionCase {
  const char16_t* a;
  const char16_t* b;
  int sign;  // of CompareVersions(a, b)
};
void PrintTo(const VersionCase& c, std::ostream* out) {
  *out << testnames::Shown(c.a) << " vs " << testnames::Shown(c.b);
}

class CompareVersionsTable : public ::testing::TestWithParam<VersionCase> {};

TEST_P(CompareVersionsTable, OrdersDottedTexts) {
  const VersionCase& c = GetParam();
  EXPECT_EQ(Sign(frame::CompareVersions(c.a, c.b)), c.sign);
  // The comparison is antisymmetric in its sign.
  EXPECT_EQ(Sign(frame::CompareVersions(c.b, c.a)), -c.sign);
}

const VersionCase kVersionCases[] = {
    {u"1.2", u"1.10", -1},   // numbers, not texts
    {u"2.0", u"2", 1},       // more parts is newer
    {u"7.5a", u"7.5b", -1},  // rests after the number
    {u" 7.5", u"7.5", 0},    // a part before a dot is trimmed
    {u"7.5 ", u"7.5", 1},    // the last part is not
    {u"1.2.3", u"1.2.3", 0},
    {u"1", u"", 1},  // anything non-empty is newer than nothing
    {u"", u"", 0},
    {u"10.0", u"9.9", 1},
    {u"\t3\r.1", u"3.1", 0},  // control characters count as blanks
    // Numbers too long for 32 bits saturate instead of overflowing.
    {u"99999999999.1", u"2147483647.2", -1},
    {u"99999999999", u"2147483647", 0},
};

INSTANTIATE_TEST_SUITE_P(Versions, CompareVersionsTable, ::testing::ValuesIn(kVersionCases),
                         [](const ::testing::TestParamInfo<VersionCase>& row) {
                           return testnames::Numbered(
                               row.index, std::u16string(row.param.a) + u" vs " + row.param.b);
                         });

struct PartCase {
  const char16_t* p;
  const char16_t* q;
  int result;  // exact value of CompareVersionPart(p, q)
};
void PrintTo(const PartCase& c, std::ostream* out) {
  *out << testnames::Shown(c.p) << " vs " << testnames::Shown(c.q);
}

class CompareVersionPartTable : public ::testing::TestWithParam<PartCase> {};

TEST_P(CompareVersionPartTable, GivesNumberOrderThenRestDifference) {
  const PartCase& c = GetParam();
  EXPECT_EQ(frame::CompareVersionPart(c.p, c.q), c.result);
}

const PartCase kPartCases[] = {
    {u"3", u"12", -1},    // the smaller number is older
    {u"12", u"3", 1},     // and the larger newer
    {u"007", u"7", 0},    // leading zeros do not count
    {u"5a", u"5c", -2},   // unit difference
    {u"5abc", u"5a", 2},  // length difference
    {u"beta", u"", 4},    // no digits: number 0
    {u"1x", u"beta", 1},  // 1 beats 0
};

INSTANTIATE_TEST_SUITE_P(Parts, CompareVersionPartTable, ::testing::ValuesIn(kPartCases),
                         [](const ::testing::TestParamInfo<PartCase>& row) {
                           return testnames::Numbered(
                               row.index, std::u16string(row.param.p) + u" vs " + row.param.q);
                         });

TEST(TakeVersionPart, TrimsOnlyAPartThatADotEnds) {
  std::u16string text = u" 7 .5 ";
  EXPECT_EQ(frame::TakeVersionPart(text), u"7");
  EXPECT_EQ(text, u"5 ");
  EXPECT_EQ(frame::TakeVersionPart(text), u"5 ");
  EXPECT_EQ(text, u"");
}

}  // namespace
