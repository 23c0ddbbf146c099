// The order stylesheet: each of its rules on a small answer, then the realistic host answers
// of tests/fixtures.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "CaseNames.h"
#include "XmlTestSupport.h"

namespace {

using xmltest::TransformAnswer;

// One row of the rule table. The label is also returned as the test's name by the generator at the
// end of the table, so it must be unique there and hold only characters that GoogleTest accepts in
// a name: letters and digits, no spaces.
struct RuleCase {
  const char* label;
  const char* answer;
  const char* expected;  // the output document without its declaration
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RuleCase. With it a failing row is reported by its label instead of as a dump of the struct's
// bytes.
void PrintTo(const RuleCase& c, std::ostream* out) { *out << c.label; }

// Empty on purpose: it only ties the suite's name to the parameter type, which is why the fixture
// table further down needs a class of its own.
class OrderStylesheetRule : public testing::TestWithParam<RuleCase> {};

TEST_P(OrderStylesheetRule, GivesTheExpectedDocument) {
  // The comparison is of whole strings, so attribute order, empty-element form and any stray
  // whitespace count as much as the content does.
  EXPECT_EQ(TransformAnswer(GetParam().answer), GetParam().expected);
}

// Answers are wrapped as the host sends them unless a case needs another envelope.
#define OK_ANSWER(body) "<QP6QueryResult Status=\"Ok\">" body "</QP6QueryResult>"

// Three rules interact in these rows. An Order without a Session still gets an empty one. Several
// sessions become one, placed after the other children: L1 with dishes a and b, then L2 with dish
// c, give a single Session with line_guid L2 and dishes a, b, c, while the loose text and the
// attribute n="1" vanish. A finished order directly below the answer turns into an Error chosen by
// totalPieces: 4 gives 3374, 0 gives 2203 as deleted, and a missing attribute gives 2203 as not
// found.
INSTANTIATE_TEST_SUITE_P(
    Xml, OrderStylesheetRule,
    testing::Values(
        RuleCase{"IdentityCopiesWhatNoRuleTakes",
                 OK_ANSWER("<Order guid=\"g\" version=\"1\"><Note kind=\"k\">hi<!--c--><?p x?>"
                           "<Inner a=\"1\"/></Note></Order>"),
                 "<Order guid=\"g\" version=\"1\"><Note kind=\"k\">hi<!--c--><?p x?>"
                 "<Inner a=\"1\"/></Note><Session/></Order>"},
        RuleCase{"DropsGuidCodeUniPriceStateBelowTheOrder",
                 OK_ANSWER("<Order guid=\"g\" version=\"1\"><Item guid=\"a\" code=\"b\" "
                           "uni=\"c\" price=\"d\" state=\"e\" keep=\"f\"/></Order>"),
                 "<Order guid=\"g\" version=\"1\"><Item keep=\"f\"/><Session/></Order>"},
        RuleCase{"KeepsNameOnlyOnProp",
                 OK_ANSWER("<Order><ExternalProps name=\"n\"><Prop name=\"101\" value=\"v\"/>"
                           "</ExternalProps><Item name=\"x\"/></Order>"),
                 "<Order><ExternalProps><Prop name=\"101\" value=\"v\"/></ExternalProps>"
                 "<Item/><Session/></Order>"},
        RuleCase{"DropsTheListedElementsWithTheirContent",
                 OK_ANSWER("<Order><Role/><PriceScale/><TradeGroup/><Station/><Author/>"
                           "<Creator><Kept/></Creator><Waiter/><Table/><Discount/><PrintCheck/>"
                           "<Pay/><Kept/><Session><Dish/><Discount/><Pay>x</Pay></Session>"
                           "</Order>"),
                 "<Order><Kept/><Session><Dish/></Session></Order>"},
        RuleCase{"OkAnswerIsNotCopiedNorItsStatus",
                 "<QP6QueryResult Status=\"Ok\" ErrorText=\"\" QP6ErrorN=\"0\">"
                 "<Order version=\"2\"/></QP6QueryResult>",
                 "<Order version=\"2\"><Session/></Order>"},
        RuleCase{"HostErrorWithNumber",
                 "<QP6QueryResult Status=\"Query Execution Error\" ErrorText=\"Locked &amp; "
                 "&quot;busy&quot;\" QP6ErrorN=\"17\"><Order/></QP6QueryResult>",
                 "<Error errortext=\"Locked &amp; &quot;busy&quot;\" errorcode=\"17\"/>"},
        RuleCase{"HostErrorWithoutNumberIsZero",
                 "<QP6QueryResult Status=\"Denied\" ErrorText=\"Off\"/>",
                 "<Error errortext=\"Off\" errorcode=\"0\"/>"},
        RuleCase{"HostErrorWithoutText", "<QP6QueryResult Status=\"\" QP6ErrorN=\"2203\"/>",
                 "<Error errortext=\"\" errorcode=\"2203\"/>"},
        RuleCase{"FinishedWithPiecesWasFullyPaid",
                 OK_ANSWER("<Order finished=\"1\" totalPieces=\"4\"><Session/></Order>"),
                 "<Error errortext=\"Order was fully paid\" errorcode=\"3374\"/>"},
        RuleCase{"FinishedWithoutPiecesWasDeleted",
                 OK_ANSWER("<Order finished=\"1\" totalPieces=\"0\"/>"),
                 "<Error errortext=\"Order was deleted\" errorcode=\"2203\"/>"},
        RuleCase{"FinishedWithoutTotalPiecesIsNotFound", OK_ANSWER("<Order finished=\"1\"/>"),
                 "<Error errortext=\"Order not found\" errorcode=\"2203\"/>"},
        RuleCase{"FinishedRulesHoldOnlyDirectlyBelowTheAnswer",
                 OK_ANSWER("<Orders><Order finished=\"1\" totalPieces=\"0\" version=\"3\"/>"
                           "</Orders>"),
                 "<Orders><Order version=\"3\"><Session/></Order></Orders>"},
        RuleCase{"OpenOrderKeepsOnlyGuidAndVersion",
                 OK_ANSWER("<Order guid=\"g\" version=\"5\" finished=\"0\" totalPieces=\"2\" "
                           "seq=\"9\" name=\"n\"/>"),
                 "<Order guid=\"g\" version=\"5\"><Session/></Order>"},
        RuleCase{"SessionsJoinAfterTheOtherChildrenWithTheLastLineGuid",
                 OK_ANSWER("<Order guid=\"g\">text<Session line_guid=\"L1\" n=\"1\">t1"
                           "<Dish n=\"a\"/><Dish n=\"b\"/></Session><Before/>"
                           "<Session line_guid=\"L2\"><Dish n=\"c\"/></Session><After/></Order>"),
                 "<Order guid=\"g\"><Before/><After/><Session line_guid=\"L2\">"
                 "<Dish n=\"a\"/><Dish n=\"b\"/><Dish n=\"c\"/></Session></Order>"},
        RuleCase{"LastSessionWithoutLineGuidKeepsAnEarlierOne",
                 OK_ANSWER("<Order><Session line_guid=\"L1\"/><Session/></Order>"),
                 "<Order><Session line_guid=\"L1\"/></Order>"},
        RuleCase{"AnswerWithoutStatusIsCopied",
                 "<QP6QueryResult ErrorText=\"e\"><Note guid=\"x\" a=\"1\"/>"
                 "<Order guid=\"g\" finished=\"0\"/></QP6QueryResult>",
                 "<QP6QueryResult ErrorText=\"e\"><Note a=\"1\"/>"
                 "<Order guid=\"g\"><Session/></Order></QP6QueryResult>"}),
    [](const testing::TestParamInfo<RuleCase>& p) { return p.param.label; });

#undef OK_ANSWER

// One row of the fixture table: the name passed to xmltest::Fixture and the exact text its
// transformation must give. The test's name is derived from the file name, so a row has no label.
struct FixtureCase {
  const char* file;
  const char* expected;
};
void PrintTo(const FixtureCase& c, std::ostream* out) { *out << c.file; }

class OrderStylesheetFixture : public testing::TestWithParam<FixtureCase> {};

TEST_P(OrderStylesheetFixture, GivesTheExpectedDocument) {
  // Same exact comparison as for the rules, but the answer is read from a file, so a change to a
  // fixture has to be matched in its row below.
  EXPECT_EQ(TransformAnswer(xmltest::Fixture(GetParam().file)), GetParam().expected);
}

// The open order row shows the rules working together on one answer, the others mostly one outcome
// each. The street is spelled as UTF-8 bytes in hex escapes; such an escape swallows every hex
// digit after it, so a following letter from a to f would need the literal to be split.
INSTANTIATE_TEST_SUITE_P(
    Xml, OrderStylesheetFixture,
    testing::Values(
        FixtureCase{"answer_open_order.xml",
                    "<Order guid=\"{5B1E2C64-8A0F-4E8B-9C1D-2F6A7B3C4D01}\" version=\"7\">"
                    "<ExternalProps><Prop name=\"101\" value=\"A-17\"/>"
                    "<Prop name=\"{7DC7AF79-1D00-4573-BE8A-A02C6FA3B430}\" value=\"A-17\"/>"
                    "</ExternalProps>"
                    "<Customer phone=\"+7 900 123 45 67\">"
                    "<Address street=\"\xD0\x9B\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xBD\xD0\xB0\" "
                    "house=\"5\" flat=\"12\"/></Customer>"
                    "<Session line_guid=\"{9E0D1C2B-3A49-4857-A6B5-C4D3E2F10002}\">"
                    "<Dish quantity=\"2\" sum=\"24.00\"><Modifier quantity=\"2\"/></Dish>"
                    "<Dish quantity=\"1\" sum=\"20.00\"/></Session></Order>"},
        FixtureCase{"answer_fully_paid.xml",
                    "<Error errortext=\"Order was fully paid\" errorcode=\"3374\"/>"},
        FixtureCase{"answer_deleted.xml",
                    "<Error errortext=\"Order was deleted\" errorcode=\"2203\"/>"},
        FixtureCase{"answer_finished_no_pieces.xml",
                    "<Error errortext=\"Order not found\" errorcode=\"2203\"/>"},
        FixtureCase{"answer_error_2203.xml",
                    "<Error errortext=\"Order with external id A-17 not found\" "
                    "errorcode=\"2203\"/>"},
        FixtureCase{"answer_error_17.xml",
                    "<Error errortext=\"Database is locked by another station\" "
                    "errorcode=\"17\"/>"},
        FixtureCase{"answer_error_no_number.xml",
                    "<Error errortext=\"XML interface is switched off for this station\" "
                    "errorcode=\"0\"/>"},
        FixtureCase{"answer_error_empty_text.xml", "<Error errortext=\"\" errorcode=\"2203\"/>"},
        FixtureCase{"answer_without_status.xml",
                    "<QP6QueryResult ServerTime=\"2026-12-23T17:05:12\"><Note text=\"queued\"/>"
                    "</QP6QueryResult>"}),
    [](const testing::TestParamInfo<FixtureCase>& p) {
      const std::string file = p.param.file;
      // Cuts at the first dot: "answer_open_order.xml" becomes "answer_open_order" before
      // Identifier turns it into the name. Files that differ only after the first dot would
      // therefore ask for the same test name.
      return testnames::Identifier(file.substr(0, file.find('.')));
    });

// Looks at the serialized bytes, including the declaration and line ends that the table tests
// leave out of their expected texts.
TEST(OrderStylesheet, OpenOrderBodyIsUtf8WithCrLfLines) {
  platform::XmlDocument answer =
      platform::XmlDocument::ParseBytes(xmltest::Fixture("answer_open_order.xml"));
  std::string body =
      platform::TransformToDocument(answer.DocumentElement(), xmltest::OrderStylesheet()).ToUtf8();
  // A declaration may lead; if it names an encoding, that is UTF-8.
  const std::size_t order = body.find("<Order ");
  // Fatal, because the position is used as a length next: with npos the whole body would pass for
  // the declaration.
  ASSERT_NE(order, std::string::npos) << body;
  const std::string declaration = body.substr(0, order);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test. Anything else in front of the order fails.
  EXPECT_TRUE(declaration.empty() || declaration.rfind("<?xml", 0) == 0) << body;
  const std::size_t encoding = declaration.find("encoding=");
  if (encoding != std::string::npos) {
    // 16 is the length of encoding="UTF-8" with both quotes: 9 + 1 + 5 + 1.
    EXPECT_EQ(declaration.compare(encoding, 16, "encoding=\"UTF-8\""), 0) << declaration;
  }
  // The last 10 bytes are the 8 of the closing tag and one CR LF, so the body ends in exactly one
  // line break.
  EXPECT_EQ(body.substr(body.size() - 10), "</Order>\r\n");
  // These are the first bytes of the street in the open order's row. Finding them raw shows that
  // the text was not written as character references.
  EXPECT_NE(body.find("\xD0\x9B\xD0\xB5"), std::string::npos);
  xmltest::ExpectCrLfLines(body);
}

TEST(OrderStylesheet, StripsWhitespaceOnlyTextAndKeepsOtherText) {
  // Whitespace-only text stands between the elements and is all that Customer holds, while the
  // text of Dish has spaces around a word.
  platform::XmlDocument answer = platform::XmlDocument::ParseBytes(
      "<QP6QueryResult Status=\"Ok\">\r\n  <Order version=\"1\">\r\n    <Customer>\r\n"
      "    </Customer>\r\n    <Session>\r\n      <Dish>  keep  </Dish>\r\n    </Session>\r\n"
      "  </Order>\r\n</QP6QueryResult>\r\n");
  platform::XmlDocument out =
      platform::TransformToDocument(answer.DocumentElement(), xmltest::OrderStylesheet());
  platform::XmlElement order = out.DocumentElement();
  // Asked of the tree, since a surviving whitespace node would count as a child.
  EXPECT_FALSE(order.FirstChildElement(u"Customer")->HasChildNodes());
  EXPECT_EQ(order.FirstChildElement(u"Session")->FirstChildElement(u"Dish")->SingleText(),
            u"  keep  ");
  // The full text also shows that no indentation is left between the elements.
  EXPECT_EQ(xmltest::ElementText(out),
            "<Order version=\"1\"><Customer/><Session><Dish>  keep  </Dish></Session></Order>");
}

TEST(OrderStylesheet, LeavesTheStylesheetDocumentUsableAgain) {
  // Kept in a variable and passed to both calls, so the first transformation must not use up or
  // alter it. The tests above call the helper afresh for each transformation instead.
  platform::XmlDocument stylesheet = xmltest::OrderStylesheet();
  platform::XmlDocument answer =
      platform::XmlDocument::ParseBytes("<QP6QueryResult Status=\"Ok\"><Order/></QP6QueryResult>");
  std::string first = platform::TransformToDocument(answer.DocumentElement(), stylesheet).ToUtf8();
  std::string second = platform::TransformToDocument(answer.DocumentElement(), stylesheet).ToUtf8();
  // Compares the complete output of both runs. The answer is reused too, so a change to the source
  // tree that affected the second output would show here as well.
  EXPECT_EQ(first, second);
}

}  // namespace
