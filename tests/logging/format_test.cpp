// The placeholders of the formatting overload of Log.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "logging/LogThreadUnit.h"

namespace {

using logging::FormatLogText;
using logging::LogParam;

std::u16string Format(std::u16string_view format, std::vector<LogParam> params) {
  return FormatLogText(format, params);
}

TEST(FormatLogText, FillsPlaceholders) {
  EXPECT_EQ(Format(u"%d|%5d|%-5d|%.3d", {7, 7, 7, 7}), u"7|    7|7    |007");
  EXPECT_EQ(Format(u"%u %x", {42, 255}), u"42 FF");
  EXPECT_EQ(Format(u"%.1f %e", {2.25, 1000.0}), u"2.2 1.000000e+03");
  EXPECT_EQ(Format(u"[%s][%4s][%-4s][%.2s]", {u"Жук", u"ab", u"ab", u"Жук"}),
            u"[Жук][  ab][ab  ][Жу]");
  EXPECT_EQ(Format(u"%1:s %0:s %s", {u"a", u"b"}), u"b a b");
  EXPECT_EQ(Format(u"100%% of %s", {u"it"}), u"100% of it");
}

TEST(FormatLogText, RefusesPlaceholdersWithoutAFittingArgument) {
  for (std::u16string_view format :
       {u"%", u"%5", u"%d %d", u"%s", u"%q", u"%3:d", u"%99999999d", u"%f"}) {
    EXPECT_THROW(Format(format, {1}), std::invalid_argument)
        << std::string(format.begin(), format.end());
  }
}

}  // namespace
