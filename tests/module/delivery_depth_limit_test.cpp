// How deep the documents the module reads may be nested, the same on every build: a host answer
// or a request document whose elements reach the limit is served, one level more is refused as
// a document that is not well-formed is, and so is one far deeper, without a crash.
#include <string>

#include "BoundaryHost.h"

namespace boundary {
namespace {

// The document element counts as level 1. MSXML 6's own default, which the module sets on
// every document it makes.
constexpr int kLimit = 256;

constexpr const char* kWineReadsDeeper =
    "wine's MSXML refuses the MaxElementDepth setting and its parser stops only at 258 levels";

enum class Document { Answer, Request };

struct DepthCase {
  const char* name;
  Document document;
  int depth;  // of the deepest element
};
std::ostream& operator<<(std::ostream& out, const DepthCase& c) { return out << c.name; }

std::string Nested(int levels) {
  std::string text;
  text.reserve(static_cast<std::size_t>(levels) * 7);
  for (int i = 0; i < levels; ++i) text += "<x>";
  for (int i = 0; i < levels; ++i) text += "</x>";
  return text;
}

// QP6QueryResult, Order and Session are the first three levels.
std::string AnswerOfDepth(int depth) {
  return "<QP6QueryResult Status=\"Ok\"><Order guid=\"G\" version=\"1\" finished=\"0\">"
         "<Session line_guid=\"L\">" +
         Nested(depth - 3) + "</Session></Order></QP6QueryResult>";
}

// Request is level 1; the nesting stands beside URL, which the handler reads alone.
std::string RequestOfDepth(int depth) {
  return "<Request><URL>/zolo_getorder/7.xml</URL>" + Nested(depth - 1) + "</Request>";
}

class DepthLimit : public BoundaryTest, public ::testing::WithParamInterface<DepthCase> {
 protected:
  void SetUp() override {
    BoundaryTest::SetUp();
    UseLog(0, true);
  }
};

TEST_P(DepthLimit, TheLimitIsServedAndADeeperDocumentRefused) {
  const DepthCase& c = GetParam();
  const bool isAnswer = c.document == Document::Answer;
  xml.Script("GetOrder", isAnswer ? AnswerOfDepth(c.depth) : AnswerOfDepth(4));
  Delivery d = Open();
  const HttpAnswer a = isAnswer ? Get(d.http(), "/zolo_getorder/7.xml")
                                : Get2(d.http2(), RequestOfDepth(c.depth), 777);
  if (c.depth <= kLimit) {
    EXPECT_EQ(a.status, 200) << LogText();
    EXPECT_TRUE(LedByTheBodyDeclaration(a.body));
    EXPECT_NE(a.body.find("<Order guid=\"G\" version=\"1\">"), std::string::npos)
        << a.body.substr(0, 200);
    EXPECT_EQ(Requests(), std::vector<std::string>{GetOrderRequest("7")});
    return;
  }
  if (UnderWine() && a.status == 200 && c.depth == kLimit + 1) GTEST_SKIP() << kWineReadsDeeper;
  if (isAnswer) {
    EXPECT_EQ(a.status, 404);
    EXPECT_EQ(a.body, " ");
    EXPECT_TRUE(WaitForLog("Exception in GetResXML: ")) << LogText();
  } else {
    // As for a request that is not XML: the failure's line, and no success left standing.
    EXPECT_EQ(a.status, 500);
    EXPECT_TRUE(a.calls.empty());
    EXPECT_TRUE(Requests().empty()) << "a refused request reached the host";
    EXPECT_TRUE(WaitForLog("Exception in getHTTPContent2: ")) << LogText();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DepthLimit,
    ::testing::Values(DepthCase{"AnswerAtTheLimit", Document::Answer, kLimit},
                      DepthCase{"AnswerOneLevelDeeper", Document::Answer, kLimit + 1},
                      DepthCase{"AnswerFarDeeper", Document::Answer, 100000},
                      DepthCase{"RequestAtTheLimit", Document::Request, kLimit},
                      DepthCase{"RequestOneLevelDeeper", Document::Request, kLimit + 1},
                      DepthCase{"RequestFarDeeper", Document::Request, 100000}),
    CaseName<DepthCase>);

}  // namespace
}  // namespace boundary
