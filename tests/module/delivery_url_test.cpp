// URLs from outside that the order URL rule and the commands must survive: paths built of the
// rule's own pieces a hundred thousand characters long, ids with white space that the host's
// parser would turn into blanks, and ids with characters that no XML document can hold.
#include "BoundaryHost.h"
#include "HostAnswer.h"
#include "HostXmlRead.h"

namespace boundary {
namespace {

std::string OpenOrder() {
  return hostsim::HostAnswer::OpenOrder(
             "<Order guid=\"G\" version=\"1\" finished=\"0\" totalPieces=\"1\">"
             "<Session line_guid=\"S\"/></Order>")
      .Text();
}

// getHTTPContent with a URL of any UTF-16 units, lone surrogates included.
HttpAnswer GetUnits(iQP6HttpServerInterface* http, const std::u16string& url,
                    std::int32_t initial) {
  hostsim::MemoryStream request;
  hostsim::MemoryStream response;
  std::int32_t status = initial;
  http->getHTTPContent(url.c_str(), 0, &request, &response, &status);
  EXPECT_EQ(response.refs.Value(), 1) << "response stream reference kept";
  return HttpAnswer{status, response.Bytes(), response.Calls()};
}

class DeliveryUrl : public BoundaryTest {
 protected:
  void SetUp() override {
    BoundaryTest::SetUp();
    UseLog(2, true);
    xml.Script("GetOrder", OpenOrder());
  }

  void ExpectUnsuitable(const HttpAnswer& a, const std::string& loggedUrl,
                        const std::string& what) {
    EXPECT_EQ(a.status, 404) << what;
    EXPECT_TRUE(a.calls.empty()) << what << ": the response stream was used";
    EXPECT_TRUE(Requests().empty()) << what << ": the URL reached the host";
    std::string why;
    EXPECT_TRUE(InOrder(LogText(), {" url " + loggedUrl + " is unsuitable"}, &why))
        << what << ": " << why;
  }
};

std::string RepeatedPath(bool withXml) {
  std::string url = "/";
  while (url.size() < 100000) url += "zolo_getorder/";
  return withXml ? url + ".xml" : url;
}

// Each of these once held a host thread for longer than a test may run.
TEST_F(DeliveryUrl, RepeatedPathPiecesWithoutSuffixAreUnsuitableOnBothInterfaces) {
  const std::string url = RepeatedPath(false);
  Delivery d = Open();
  ExpectUnsuitable(Get(d.http(), url, 200), url, "getHTTPContent");
  ExpectUnsuitable(Get2(d.http2(), RequestDocument(url, "GET"), 200), url, "getHTTPContent2");
}

// The last path piece with room for an id before ".xml" is the one before the last.
TEST_F(DeliveryUrl, RepeatedPathPiecesWithSuffixNameTheLastPiece) {
  const std::string url = RepeatedPath(true);
  Delivery d = Open();
  EXPECT_EQ(Get(d.http(), url).status, 200);
  EXPECT_EQ(Get2(d.http2(), RequestDocument(url, "GET")).status, 200);
  EXPECT_EQ(Requests(), std::vector<std::string>(2, GetOrderRequest("zolo_getorder/")));
}

// The host's parser turns a literal TAB, LF or CR inside an attribute into a blank: unless
// they travel as character references, "a\tb" would name, and void, the order "a b".
TEST_F(DeliveryUrl, WhiteSpaceInAnIdReachesTheHostAsItCame) {
  Delivery d = Open();
  // The rule keeps what follows the match, line breaks included, as part of the id.
  EXPECT_EQ(GetUnits(d.http(), u"/zolo_getorder/a\tb.xml\nc\rd", 0).status, 200);
  const std::string decoded = "%2Fzolo_getorder%2Fa%09b.xml%0Ac%0D%0Ad";
  EXPECT_EQ(Get2(d.http2(), RequestDocument(decoded, "GET")).status, 200);
  Get2(d.http2(), RequestDocument(decoded, "DELETE"));

  const std::vector<std::string> ids = {"a\tb\nc\rd", "a\tb\nc\r\nd", "a\tb\nc\r\nd"};
  const std::vector<hostsim::ScriptXml::Received> sent = xml.Requests();
  ASSERT_EQ(sent.size(), ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    EXPECT_EQ(PropValuesAsTheHostReadsThem(sent[i].bytes), std::vector<std::string>(2, ids[i]))
        << sent[i].bytes;
  }
  EXPECT_NE(sent[2].bytes.find("VoidOrder"), std::string::npos);
}

// --- Ids that no XML document can hold ----------------------------------------------------

struct ForbiddenCase {
  const char* name;
  std::u16string url;     // getHTTPContent's URL, or the "URL" element of getHTTPContent2
  bool throughDocument;   // true: getHTTPContent2, with url percent-encoded
  std::string loggedUrl;  // how the URL appears in the " is unsuitable" line, UTF-8
};
std::ostream& operator<<(std::ostream& out, const ForbiddenCase& c) { return out << c.name; }

class ForbiddenInId : public DeliveryUrl, public ::testing::WithParamInterface<ForbiddenCase> {};

TEST_P(ForbiddenInId, MakesTheUrlUnsuitable) {
  const ForbiddenCase& c = GetParam();
  Delivery d = Open();
  if (c.throughDocument) {
    const std::string url(c.url.begin(), c.url.end());  // ASCII: the escapes carry the rest
    ExpectUnsuitable(Get2(d.http2(), RequestDocument(url, "GET"), 200), c.loggedUrl, "GET");
    ExpectUnsuitable(Get2(d.http2(), RequestDocument(url, "DELETE"), 200), c.loggedUrl, "DELETE");
  } else {
    ExpectUnsuitable(GetUnits(d.http(), c.url, 200), c.loggedUrl, "getHTTPContent");
  }
}

const std::u16string kPath = u"/zolo_getorder/";

INSTANTIATE_TEST_SUITE_P(
    Table, ForbiddenInId,
    ::testing::Values(
        ForbiddenCase{"Soh", kPath + u"a\u0001b.xml", false, "/zolo_getorder/a\001b.xml"},
        ForbiddenCase{"VerticalTab", kPath + u"\u000B.xml", false, "/zolo_getorder/\x0B.xml"},
        ForbiddenCase{"UnitSeparator", kPath + u"\u001F.xml", false, "/zolo_getorder/\x1F.xml"},
        ForbiddenCase{"AfterTheSuffix", kPath + u"1.xml?\u0002", false,
                      "/zolo_getorder/1.xml?\x02"},
        ForbiddenCase{"Fffe", kPath + u"\uFFFE.xml", false, "/zolo_getorder/\xEF\xBF\xBE.xml"},
        ForbiddenCase{"Ffff", kPath + u"\uFFFF.xml", false, "/zolo_getorder/\xEF\xBF\xBF.xml"},
        ForbiddenCase{"LoneHighSurrogate", kPath + char16_t(0xD800) + u".xml", false,
                      "/zolo_getorder/\xEF\xBF\xBD.xml"},
        ForbiddenCase{"LoneLowSurrogate", kPath + u"a" + char16_t(0xDC00) + u".xml", false,
                      "/zolo_getorder/a\xEF\xBF\xBD.xml"},
        ForbiddenCase{"EscapedSoh", u"/zolo_getorder/a%01b.xml", true, "/zolo_getorder/a\001b.xml"},
        ForbiddenCase{"EscapedFffe", u"/zolo_getorder/%EF%BF%BE.xml", true,
                      "/zolo_getorder/\xEF\xBF\xBE.xml"},
        ForbiddenCase{"UnitEscapeFfff", u"/zolo_getorder/%uFFFF.xml", true,
                      "/zolo_getorder/\xEF\xBF\xBF.xml"},
        // U+0000 shows in the line as the escape it came as, and the line goes on after it.
        ForbiddenCase{"Nul", u"/zolo_getorder/a%00b.xml", true, "/zolo_getorder/a%00b.xml"},
        ForbiddenCase{"NulAfterTheSuffix", u"/zolo_getorder/1.xml%00", true,
                      "/zolo_getorder/1.xml%00"}),
    CaseName<ForbiddenCase>);

// A U+0000 that the match swallows leaves a good id, and the URL line keeps what follows it.
TEST_F(DeliveryUrl, NulOutsideTheIdLeavesTheUrlLineWhole) {
  Delivery d = Open();
  EXPECT_EQ(Get2(d.http2(), RequestDocument("%00/zolo_getorder/1.xml", "GET")).status, 200);
  EXPECT_EQ(Requests(), std::vector<std::string>{GetOrderRequest("1")});
  std::string why;
  EXPECT_TRUE(InOrder(LogText(), {" url %00/zolo_getorder/1.xml, extid=1"}, &why)) << why;
}

}  // namespace
}  // namespace boundary
