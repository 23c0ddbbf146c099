// The configuration file and the texts the simulated host hands the module.
#include <gtest/gtest.h>

#include "Failure.h"
#include "HostConfig.h"
#include "HttpRequestText.h"

namespace e2e {
namespace {

using hostsim::ParseHostConfig;

TEST(HostConfigFile, EverySettingReachesItsParameter) {
  // The text opens with a UTF-8 byte-order mark and ends one line with CR LF, so the checks below
  // also show that neither hides the first section nor stays in a value.
  const auto c = ParseHostConfig(
      "\xEF\xBB\xBF; comment\n[system]\n#SYS#TestMode = 5\n#SYS#MidServVersion = 7.5.1\r\n"
      "[interface]\nLogName = my log.txt\nLogLevel = 2\nDeletionMode = 1\nReasonCode = 3\n"
      "StationID = 15\n[host]\nInterfaceNumber = 7\nInterfaceVersion = 21\nAnsiCodePage = 1251\n",
      "t.ini");
  EXPECT_EQ(c.systemInt.at("#SYS#TestMode"), 5);
  EXPECT_EQ(c.systemText.at("#SYS#MidServVersion"), "7.5.1");
  EXPECT_EQ(c.systemInt.count("#SYS#MidServVersion"), 0u) << "not an integer";
  EXPECT_EQ(c.systemInt.at("#SYS#CheckDBVersion"), 89) << "the default stays";
  EXPECT_EQ(c.strParams.at(0), "my log.txt");
  // LogLevel 2 lands under key 1, DeletionMode 1 under 2, ReasonCode 3 under 3 and StationID 15
  // under 4. Comparing the whole map also catches an entry too many.
  EXPECT_EQ(c.intParams, (std::map<std::int32_t, std::int32_t>{{1, 2}, {2, 1}, {3, 3}, {4, 15}}));
  EXPECT_EQ(c.interfaceNumber, 7);
  EXPECT_EQ(c.interfaceVersion, 21);
  EXPECT_EQ(c.ansiCodePage, "1251");
}

TEST(HostConfigFile, MistakesNameTheLine) {
  // Each message is searched for as a part of the failure text. 4294967296 is 2 to the power of
  // 32, so it must be refused rather than wrap to 0.
  const std::pair<const char*, const char*> cases[] = {
      {"LogLevel = 1", "t.ini:1: 'LogLevel' stands before any [section]"},
      {"[interface]\nLogLevel 1", "t.ini:2: expected 'name = value'"},
      {"[interface]\nLogLevel = +1", "t.ini:2: LogLevel: '+1' is not a 32-bit integer"},
      {"[interface]\nLogLevel = 4294967296", "is not a 32-bit integer"},
      {"[interface]\nLogLevel = 1\nLogLevel = 2",
       "t.ini:3: 'LogLevel' is set twice in [interface], first on line 2"},
      {"[interfaces]", "t.ini:1: unknown section [interfaces]"},
      {"[host\n", "t.ini:1: a section header ends with ']'"},
      {"[host]\n= 3", "t.ini:2: a setting needs a name"},
      {"[system]\nTestMode = 1",
       "t.ini:2: 'TestMode': the host's system parameters are named #SYS#"},
  };
  for (const auto& [text, message] : cases) {
    try {
      ParseHostConfig(text, "t.ini");
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << "accepted: " << text;
    } catch (const hostsim::Failure& f) {
      EXPECT_EQ(f.code(), hostsim::Exit::usage);
      EXPECT_NE(std::string(f.what()).find(message), std::string::npos) << f.what();
    }
  }
}

// A '%' passes as it came, whatever follows it: the module decodes the client's escapes.
TEST(RequestText, TheUrlElementHoldsThePercentEncodedTarget) {
  // The slash and the query's marks are escaped, while letters, digits, '_' and '.' pass. A letter
  // outside ASCII is escaped byte by byte: D0 91 becomes %D0%91.
  const std::pair<const char*, const char*> cases[] = {
      {"/zolo_getorder/12%20A.xml", "%2Fzolo_getorder%2F12%20A.xml"},
      {"/x.xml?a=1&b=<2>", "%2Fx.xml%3Fa%3D1%26b%3D%3C2%3E"},
      {"/100%", "%2F100%"},
      {"/%zz%4", "%2F%zz%4"},
      {"/%u0416%u0443.xml", "%2F%u0416%u0443.xml"},
      {"/\xD0\x91+", "%2F%D0%91%2B"},
  };
  for (const auto& [target, encoded] : cases) EXPECT_EQ(hostsim::PercentEncode(target), encoded);
  EXPECT_EQ(hostsim::RequestDocument("/a", "DELETE"),
            "<?xml version=\"1.0\" "
            "encoding=\"utf-8\"?><Request><URL>%2Fa</URL><Method>DELETE</Method></Request>");
}

TEST(RequestText, Utf8BecomesUtf16AndBrokenBytesBecomeReplacements) {
  // The four bytes F0 9F 8D 95 are one character, U+1F355, which takes a surrogate pair in UTF-16.
  EXPECT_EQ(hostsim::Utf8ToUtf16("/Б\xF0\x9F\x8D\x95"), u"/Б\U0001F355");
  // The literal is split because a hex escape would otherwise take the 'b' as another digit. C0
  // AF, an overlong form of '/', gives one replacement for each byte and no slash.
  EXPECT_EQ(hostsim::Utf8ToUtf16("a\xFF"
                                 "b\xC0\xAF"),
            u"a\uFFFDb\uFFFD\uFFFD");
}

}  // namespace
}  // namespace e2e
