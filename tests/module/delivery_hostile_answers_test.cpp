// Host answers that are not a document the order stylesheet may turn into a body: the module
// reads each as a failed query (404, one blank, the failure line) on every platform alike.
#include "BoundaryHost.h"

namespace boundary {
namespace {

using namespace std::string_literals;

struct HostileCase {
  const char* name;
  std::string answer;
  // wine's MSXML reads an undeclared prefix and a declared "xmlns" prefix as if they were
  // allowed (Windows' MSXML 6 refuses them; see the README's "Windows DLL").
  bool wineReadsIt = false;
};
std::ostream& operator<<(std::ostream& out, const HostileCase& c) {
  return out << "\"" << c.name << "\"";
}

const std::string kOpen = "<Order guid=\"A\" version=\"1\" finished=\"0\"/>";
const std::string kHostError = "Status=\"Error\" ErrorText=\"busy\" QP6ErrorN=\"17\"";

std::string Ok(const std::string& content) {
  return "<QP6QueryResult Status=\"Ok\">" + content + "</QP6QueryResult>";
}

class HostileAnswer : public BoundaryTest, public ::testing::WithParamInterface<HostileCase> {
 protected:
  void SetUp() override {
    BoundaryTest::SetUp();
    UseLog(0, true);
  }
};

TEST_P(HostileAnswer, IsAFailedQuery) {
  if (GetParam().wineReadsIt && UnderWine()) GTEST_SKIP() << "wine's MSXML reads this answer";
  xml.Script("GetOrder", GetParam().answer);
  Delivery d = Open();
  const HttpAnswer a = Get(d.http(), "/zolo_getorder/1.xml");
  EXPECT_EQ(a.status, 404);
  EXPECT_EQ(a.body, " ");
  EXPECT_TRUE(WaitForLog("Exception in GetResXML: ")) << LogText();
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostileAnswer,
    ::testing::Values(
        // The result of the transformation must be one element.
        HostileCase{"TwoOpenOrders",
                    Ok(kOpen + "<Order guid=\"B\" version=\"2\" finished=\"0\"/>")},
        HostileCase{"TextBeforeTheOrder", Ok("stray" + kOpen)},
        HostileCase{
            "OpenThenFinishedOrder",
            Ok(kOpen + "<Order guid=\"B\" version=\"2\" finished=\"1\" totalPieces=\"0\"/>")},
        HostileCase{"OnlyText", Ok("stray")},
        // Namespace rules.
        HostileCase{"UndeclaredPrefixOnTheResult", "<p:QP6QueryResult " + kHostError + "/>", true},
        HostileCase{"UndeclaredPrefixOnAFinishedOrder",
                    Ok("<p:Order guid=\"A\" version=\"1\" finished=\"1\" totalPieces=\"4\"/>"),
                    true},
        HostileCase{"UndeclaredAttributePrefix", "<QP6QueryResult p:x=\"1\" " + kHostError + "/>",
                    true},
        HostileCase{"XmlnsDeclaredAsPrefix",
                    "<QP6QueryResult xmlns:xmlns=\"urn:x\" " + kHostError + "/>", true},
        HostileCase{"TwoPrefixesOfOneNamespace",
                    "<QP6QueryResult xmlns:p=\"urn:a\" xmlns:q=\"urn:a\" p:x=\"1\" q:x=\"2\" " +
                        kHostError + "/>"},
        // The answer is read by its length: a NUL is a character XML does not allow.
        HostileCase{"NulBetweenTwoDocuments",
                    "<QP6QueryResult "s + kHostError + "/>" + "\0"s + "<b/>"},
        HostileCase{"NulAtTheEnd", "<QP6QueryResult "s + kHostError + "/>" + "\0"s},
        HostileCase{"NulInsideAnAttribute",
                    "<QP6QueryResult Status=\"Error\" ErrorText=\"a\0b\" QP6ErrorN=\"17\"/>"s},
        // The answer is UTF-8 text: bytes of another encoding that a parser could guess from
        // their first four (here EBCDIC, of a host error with a declaration) are no document.
        HostileCase{"EbcdicBytes",
                    "\x4C\x6F\xA7\x94\x93\x40\xA5\x85\x99\xA2\x89\x96\x95\x7E\x7F\xF1\x4B\xF0"
                    "\x7F\x6F\x6E\x4C\xD8\xD7\xF6\xD8\xA4\x85\x99\xA8\xD9\x85\xA2\xA4\x93\xA3"
                    "\x40\xE2\xA3\x81\xA3\xA4\xA2\x7E\x7F\xC5\x99\x99\x96\x99\x7F\x40\xC5\x99"
                    "\x99\x96\x99\xE3\x85\xA7\xA3\x7E\x7F\x82\xA4\xA2\xA8\x7F\x40\xD8\xD7\xF6"
                    "\xC5\x99\x99\x96\x99\xD5\x7E\x7F\xF1\xF7\x7F\x61\x6E"}),
    CaseName<HostileCase>);

// What stands beside the order element and is allowed there leaves the answer as it was.
TEST_F(HostileAnswer, CommentBesideTheOrderIsKept) {
  xml.Script("GetOrder", Ok("<!--note-->" + kOpen));
  Delivery d = Open();
  const HttpAnswer a = Get(d.http(), "/zolo_getorder/1.xml");
  EXPECT_EQ(a.status, 200);
  EXPECT_NE(a.body.find("<Order guid=\"A\" version=\"1\">"), std::string::npos) << a.body;
}

}  // namespace
}  // namespace boundary
