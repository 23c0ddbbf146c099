// HTTP requests through both handlers of a delivery object: the URL rule, the host answers and
// the status and body each gives, DELETE, delete-on-load, ids that need escaping, and the log.
#include "BoundaryHost.h"
#include "CaseNames.h"
#include "HostAnswer.h"

namespace boundary {
namespace {

using HostServes = hostsim::ScriptHost::Served;
using hostsim::HostAnswer;

// An open order holding both what the body must keep (the order's guid and version, Prop,
// line_guid, quantity) and what it must drop (Station, code, uni, price, state, the dish's name).
// The guids "G1", "x" and "d1" differ, so a test can tell which element's guid survived.
std::string OpenOrder(const std::string& guid) {
  return HostAnswer::OpenOrder(
             "<Order guid=\"" + guid +
             "\" version=\"4\" finished=\"0\" totalPieces=\"2\" code=\"9\"><Station code=\"1\"/>"
             "<Prop name=\"note\" value=\"v\"/><Session line_guid=\"S1\" guid=\"x\">"
             "<Dish code=\"5\" uni=\"1\" price=\"100\" state=\"2\" name=\"Tea\" guid=\"d1\" "
             "quantity=\"1\"/></Session></Order>")
      .Text();
}
// The count decides what the finished order means to the delivery service, as the OrderAnswer
// table shows: above 0 it was paid, 0 it was deleted, and std::nullopt stands for an order that
// was not found.
std::string Finished(std::optional<int> totalPieces) {
  return HostAnswer::FinishedOrder("G", totalPieces).Text();
}

// Logs at level 2, which the tests of the "ExecuteXML" and "TransformNode" lines need. SetUp runs
// before the test body, so a test that wants another setting changes host.intParams itself before
// it calls Open().
class DeliveryHttp : public BoundaryTest {
 protected:
  void SetUp() override {
    BoundaryTest::SetUp();
    UseLog(2, true);
  }
};

// --- The order URL rule, through getHTTPContent --------------------------------------------

struct UrlCase {
  const char* url;
  const char* id;  // nullptr: unsuitable
};
std::ostream& operator<<(std::ostream& out, const UrlCase& c) {
  // An empty URL would otherwise show in a test report as a bare pair of quotes.
  if (*c.url == '\0') return out << "empty";
  return out << "\"" << c.url << "\"";
}

class UrlRule : public DeliveryHttp, public ::testing::WithParamInterface<UrlCase> {};

// The host is scripted with a good order in every case, so a refusal can come from the URL rule
// alone and not from a host that had nothing to say.
TEST_P(UrlRule, TakesTheIdOrRefuses) {
  const UrlCase& c = GetParam();
  xml.Script("GetOrder", OpenOrder("G1"));
  Delivery d = Open();
  // The status starts at 1, which neither outcome expects, so both 200 and 404 must have been
  // written by the handler.
  const HttpAnswer a = Get(d.http(), c.url, 1);
  if (c.id != nullptr) {
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(Requests(), std::vector<std::string>{GetOrderRequest(c.id)});
    return;
  }
  // An unsuitable URL and a failed query both give 404, but a failed query writes one blank as its
  // body, while here the response stream is not touched at all.
  EXPECT_EQ(a.status, 404);
  EXPECT_TRUE(Requests().empty()) << "an unsuitable URL reaches the host";
  EXPECT_TRUE(a.calls.empty()) << "the response stream was used";
  std::string why;
  EXPECT_TRUE(InOrder(LogText(), {" url " + std::string(c.url) + " is unsuitable"}, &why)) << why;
}

// The id runs from the last "/zolo_getorder/" and loses one ".xml":
// "/a/zolo_getorder/1/zolo_getorder/2.xml" gives "2" and "5.xml.xml" gives "5.xml". What follows
// the ".xml" stays, so "77.xml?lang=en" gives "77?lang=en". The leading slash, the lower case, the
// ".xml" and an id that is not empty are all required.
INSTANTIATE_TEST_SUITE_P(Cases, UrlRule,
                         ::testing::Values(UrlCase{"/zolo_getorder/12345.xml", "12345"},
                                           UrlCase{"/api/zolo_getorder/A-17.xml", "A-17"},
                                           UrlCase{"/zolo_getorder/77.xml?lang=en", "77?lang=en"},
                                           UrlCase{"/zolo_getorder/5.xml.xml", "5.xml"},
                                           UrlCase{"/a/zolo_getorder/1/zolo_getorder/2.xml", "2"},
                                           UrlCase{"zolo_getorder/9.xml", nullptr},
                                           UrlCase{"/zolo_getorder/.xml", nullptr},
                                           UrlCase{"/ZOLO_GETORDER/9.xml", nullptr},
                                           UrlCase{"/zolo_getorder/9.json", nullptr},
                                           UrlCase{"", nullptr}),
                         [](const ::testing::TestParamInfo<UrlCase>& row) {
                           // googletest wants unique test names made of letters, digits and
                           // underscores, which a URL is not, so the row's index goes into the
                           // name along with the text.
                           return testnames::Numbered(row.index, std::string(row.param.url));
                         });

// --- Host answers and what the delivery service gets ----------------------------------------

struct AnswerCase {
  const char* name;
  std::string answer;
  std::int32_t status;
  std::string body;  // exact, except for 200
};
std::ostream& operator<<(std::ostream& out, const AnswerCase& c) {
  return out << "\"" << c.name << "\"";
}

class OrderAnswer : public DeliveryHttp, public ::testing::WithParamInterface<AnswerCase> {};

// The stream's calls are checked beside the body, because the host sees them too: a body must
// arrive in a single Write of its whole length, not in pieces.
TEST_P(OrderAnswer, GivesStatusAndBody) {
  const AnswerCase& c = GetParam();
  xml.Script("GetOrder", c.answer);
  Delivery d = Open();
  const HttpAnswer a = Get(d.http(), "/zolo_getorder/1.xml");
  EXPECT_EQ(a.status, c.status);
  if (c.status == 200) {
    // For 200 the expected text is a fragment to be found, since the declaration and the layout
    // around it may differ between platforms.
    EXPECT_NE(a.body.find(c.body), std::string::npos) << a.body;
    EXPECT_EQ(a.calls, std::vector<std::string>{"Write(" + std::to_string(a.body.size()) + ")"});
  } else if (c.body.empty()) {
    // An empty body is expected to reach the stream as SetSize(0) and not as a Write of no bytes.
    // The EmptyErrorText row, with status 500, comes here.
    EXPECT_EQ(a.calls, std::vector<std::string>{"SetSize(0)"});
  } else {
    EXPECT_EQ(a.body, c.body);
    // The length counts UTF-8 bytes, not characters: the text of HostError2203 has 8 characters,
    // three of them Cyrillic with two bytes each, so the call is Write(11).
    EXPECT_EQ(a.calls, std::vector<std::string>{"Write(" + std::to_string(c.body.size()) + ")"});
  }
}

// The host's error number picks the status: 2203 gives 404, while 17 or no number gives 500, each
// with the host's own text as the body. An answer without a Status is neither an error nor an
// order and is copied through with 200. An answer that cannot be parsed, the empty one included,
// gives 404 and one blank.
INSTANTIATE_TEST_SUITE_P(
    Table, OrderAnswer,
    ::testing::Values(
        AnswerCase{"Open", OpenOrder("G1"), 200, "<Order guid=\"G1\" version=\"4\">"},
        AnswerCase{"FullyPaid", Finished(4), 500, "Order was fully paid"},
        AnswerCase{"Deleted", Finished(0), 404, "Order was deleted"},
        AnswerCase{"NotFound", Finished(std::nullopt), 404, "Order not found"},
        AnswerCase{"HostError2203", HostAnswer::Error("\xD0\x9D\xD0\xB5\xD1\x82 & no", 2203).Text(),
                   404, "\xD0\x9D\xD0\xB5\xD1\x82 & no"},
        AnswerCase{"HostError17", HostAnswer::Error("busy", 17).Text(), 500, "busy"},
        AnswerCase{"HostErrorWithoutNumber", HostAnswer::ErrorWithoutNumber("odd").Text(), 500,
                   "odd"},
        AnswerCase{"EmptyErrorText", HostAnswer::Error("", 17).Text(), 500, ""},
        AnswerCase{"NoStatusCopied", HostAnswer::WithoutStatus().WithAttribute("Note", "n").Text(),
                   200, "<QP6QueryResult Note=\"n\"/>"},
        AnswerCase{"NotXml", "<QP6QueryResult", 404, " "}, AnswerCase{"Empty", "", 404, " "}),
    CaseName<AnswerCase>);

// The body without the layout a serialiser may put between tags: libxml2 writes none, wine's
// MSXML a line break and tabs before every nested element. Text inside elements is kept.
std::string WithoutLayoutBetweenTags(const std::string& body) {
  std::string tree;
  for (std::size_t i = 0; i < body.size(); ++i) {
    // A run is considered for removal when it starts with a line break directly after a kept '>'.
    // If it turns out to be text, its first character is kept, tree no longer ends in '>', and the
    // rest of the run is kept as well.
    if (!tree.empty() && tree.back() == '>' && (body[i] == '\r' || body[i] == '\n')) {
      const std::size_t end = body.find_first_not_of("\r\n\t ", i);
      // The run is layout when another tag follows it. Before text, or at the end of the body,
      // where find_first_not_of gives npos, it stays.
      if (end != std::string::npos && body[end] == '<') {
        // One short of the tag, because the loop's ++i still follows. In "<a>\r\n\t<b/>" the break
        // is at 3 and the next tag at 6, so i becomes 5 and copying resumes at 6, giving
        // "<a><b/>".
        i = end - 1;
        continue;
      }
    }
    tree += body[i];
  }
  return tree;
}

TEST_F(DeliveryHttp, OpenOrderBodyIsSlimUtf8WithCrLfLines) {
  xml.Script("GetOrder", OpenOrder("G1"));
  Delivery d = Open();
  const std::string body = Get(d.http(), "/zolo_getorder/1.xml").body;
  // The guids are searched with their values, because the order's own guid="G1" has to stay; the
  // other attributes must be gone from every element.
  for (const char* gone : {"code=", "uni=", "price=", "state=", "Station", "guid=\"x\"",
                           "guid=\"d1\"", "name=\"Tea\"", "finished", "totalPieces"}) {
    EXPECT_EQ(body.find(gone), std::string::npos) << gone << " in " << body;
  }
  EXPECT_NE(body.find("<Prop name=\"note\" value=\"v\"/>"), std::string::npos) << body;
  // The session and its dish are compared as one string, which would fail on wine's line break and
  // tabs between them without this step.
  EXPECT_NE(WithoutLayoutBetweenTags(body).find(
                "<Session line_guid=\"S1\"><Dish quantity=\"1\"/></Session>"),
            std::string::npos)
      << body;
  // The size is unsigned: for a body shorter than two bytes, size() - 2 would wrap around and
  // substr would throw, so the test stops here instead.
  ASSERT_GE(body.size(), 2u);
  EXPECT_EQ(body.substr(body.size() - 2), "\r\n");
  for (std::size_t at = body.find('\n'); at != std::string::npos; at = body.find('\n', at + 1)) {
    EXPECT_EQ(body[at - 1], '\r') << "a line not ended by CR LF at " << at;
  }
}

// A host's answer as it comes: indented, two sessions, elements and attributes to drop, Cyrillic.
TEST_F(DeliveryHttp, RealisticOrderArrivesSlim) {
  // The id in the URL is the value of the order's Prop "101", and that Prop must come back in the
  // body.
  xml.Script("GetOrder", Fixture("answer_open_order.xml"));
  Delivery d = Open();
  const HttpAnswer a = Get(d.http(), "/zolo_getorder/A-17.xml");
  ASSERT_EQ(a.status, 200);
  const std::string& body = a.body;
  EXPECT_NE(body.find("<Order guid=\"{5B1E2C64-8A0F-4E8B-9C1D-2F6A7B3C4D01}\" version=\"7\">"),
            std::string::npos)
      << body;
  EXPECT_NE(body.find("<Prop name=\"101\" value=\"A-17\"/>"), std::string::npos) << body;
  EXPECT_NE(body.find("street=\"\xD0\x9B\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xBD\xD0\xB0\""),
            std::string::npos)
      << "not UTF-8: " << body;
  // One session, named by the last one, holding the lines of both in document order.
  const std::size_t session =
      body.find("<Session line_guid=\"{9E0D1C2B-3A49-4857-A6B5-C4D3E2F10002}\">");
  // The searches below start from this position, so without the session they would mean nothing
  // and the test stops.
  ASSERT_NE(session, std::string::npos) << body;
  // Starts one past the session just found, which would otherwise be found again.
  EXPECT_EQ(body.find("<Session", session + 1), std::string::npos) << body;
  // The dishes' names are among the things dropped, so each line is recognised by its sum. Their
  // order in the body shows that merging the two sessions kept the order of the document.
  const std::size_t borscht = body.find("sum=\"24.00\"", session);
  const std::size_t pelmeni = body.find("sum=\"20.00\"", session);
  EXPECT_TRUE(borscht != std::string::npos && pelmeni != std::string::npos && borscht < pelmeni)
      << body;
  // The element names are given without their end, so that an element is found whether attributes,
  // a '>' or a "/>" follow its name.
  for (const char* gone : {"<Creator", "<Waiter", "<Table", "<Station", "<PriceScale",
                           "<TradeGroup", "<Author", "<Discount", "<PrintCheck", "<Pay", "<Role",
                           "Ivan Sidorov", "Borscht", "finished=", "uni=", "state="}) {
    EXPECT_EQ(body.find(gone), std::string::npos) << gone << " in " << body;
  }
}

TEST_F(DeliveryHttp, FailedQueryIsLoggedUnstamped) {
  Delivery d = Open();  // the host answers nothing
  EXPECT_EQ(Get(d.http(), "/zolo_getorder/1.xml").status, 404);
  bool found = false;
  // rfind with position 0 matches at the start of the line alone, so a line with a time stamp
  // before the text does not count.
  for (const std::string& line : LogLines())
    found |= line.rfind("Exception in GetResXML: ", 0) == 0;
  EXPECT_TRUE(found) << LogText();
}

// No XML interface, or one offered with a status other than 0: the query fails, nothing is sent,
// and a pointer the host handed out anyway is given back (TearDown counts the references).
TEST_F(DeliveryHttp, WithoutXmlInterfaceTheQueryFails) {
  // The first host gives no pointer and an error status; the second gives a usable pointer
  // together with status 1, which the module must not take as success.
  for (const HostServes& served : {HostServes{nullptr, QP6_E_NOINTERFACE}, HostServes{&xml, 1}}) {
    host.served = {{qp6::IID_iQP6XMLInterface, served}};
    xml.Script("GetOrder", OpenOrder("G1"));
    Delivery d = Open();
    const HttpAnswer a = Get(d.http(), "/zolo_getorder/1.xml");
    EXPECT_EQ(a.status, 404) << served.status;
    EXPECT_EQ(a.body, " ") << served.status;
    EXPECT_TRUE(Requests().empty()) << served.status;
    EXPECT_EQ(xml.refs.Value(), 1) << "status " << served.status;
  }
}

// Failures the host raises inside its own calls stay inside the module.
TEST_F(DeliveryHttp, HostFailuresNeverReachTheHost) {
#if defined(_WIN32)
  GTEST_SKIP() << "a C++ exception thrown by the host stand-in cannot unwind through a DLL with "
                  "a static run time of its own";
#endif
  // The second member is the text of the failure raised inside the host's call; the same text is
  // expected in the log below.
  xml.Script("GetOrder", hostsim::ScriptXml::Scripted{OpenOrder("G1"), "host fault in GetOrder"});
  xml.Script("VoidOrder",
             hostsim::ScriptXml::Scripted{std::string("<ok/>"), "host fault in VoidOrder"});
  Delivery d = Open();
  const HttpAnswer got = Get(d.http(), "/zolo_getorder/1.xml", 200);
  EXPECT_EQ(got.status, 404);
  EXPECT_EQ(got.body, " ");
  // A DELETE that fails inside the host still leaves the status as the host set it, so the log
  // line is the one trace of the failure. The failed GET reports 404 and one blank.
  EXPECT_EQ(Get2(d.http2(), RequestDocument("/zolo_getorder/1.xml", "DELETE"), 777).status, 777);
  const std::string log = LogText();
  EXPECT_NE(log.find("Exception in GetResXML: host fault in GetOrder"), std::string::npos) << log;
  EXPECT_NE(log.find("Exception in DeleteOrder: host fault in VoidOrder"), std::string::npos)
      << log;
}

// A response stream that fails: getHTTPContent and getHTTPContent2 both answer 500.
TEST_F(DeliveryHttp, FailingResponseStreamGives500) {
#if defined(_WIN32)
  GTEST_SKIP() << "a C++ exception thrown by the host stand-in cannot unwind through a DLL with "
                  "a static run time of its own";
#endif
  xml.Script("GetOrder", OpenOrder("G1"));
  Delivery d = Open();
  // The handlers are called directly here, because the test needs a response stream of its own
  // that it can make fail.
  hostsim::MemoryStream request;
  hostsim::MemoryStream response;
  response.FailWith("disk full");
  std::int32_t status = 200;
  d.http()->getHTTPContent(u"/zolo_getorder/1.xml", 0, &request, &response, &status);
  EXPECT_EQ(status, 500);
  // Set back to 200, so that the 500 left by the first handler cannot pass for an answer of the
  // second.
  status = 200;
  const std::string doc = RequestDocument("/zolo_getorder/1.xml", "GET");
  d.http2()->getHTTPContent2(doc.c_str(), &request, &response, &status);
  EXPECT_EQ(status, 500);
  // The failure leaves both handlers by way of an exception, and neither may keep a reference to
  // the stream on that path.
  EXPECT_EQ(response.refs.Value(), 1);
  const std::string log = LogText();
  EXPECT_NE(log.find("Exception in getHTTPContent: disk full"), std::string::npos) << log;
  EXPECT_NE(log.find("Exception in getHTTPContent2: disk full"), std::string::npos) << log;
}

// Arguments a host should never pass still get an answer, never a crash.
TEST_F(DeliveryHttp, MissingArgumentsAreRefused) {
  // With a good order ready at the host, a 200 would be possible in each call below if the missing
  // argument went unnoticed.
  xml.Script("GetOrder", OpenOrder("G1"));
  Delivery d = Open();
  hostsim::MemoryStream response;
  const std::string doc = RequestDocument("/zolo_getorder/1.xml", "GET");
  std::int32_t status = 200;
  d.http()->getHTTPContent(nullptr, 0, nullptr, &response, &status);
  EXPECT_EQ(status, 404) << "no URL";
  status = 200;
  d.http()->getHTTPContent(u"/zolo_getorder/1.xml", 0, nullptr, nullptr, &status);
  // Here and in the next two checks the exact status is left open; what matters is that the 200
  // set beforehand does not stand as a success.
  EXPECT_NE(status, 200) << "no response stream";
  status = 200;
  d.http2()->getHTTPContent2(nullptr, nullptr, &response, &status);
  EXPECT_NE(status, 200) << "no request document";
  status = 200;
  d.http2()->getHTTPContent2(doc.c_str(), nullptr, nullptr, &status);
  EXPECT_NE(status, 200) << "no response stream";
  // Without a status pointer there is nothing to read back: the test is that both calls return,
  // and that the stream's count below is still balanced.
  d.http()->getHTTPContent(u"/zolo_getorder/1.xml", 0, nullptr, &response, nullptr);
  d.http2()->getHTTPContent2(doc.c_str(), nullptr, &response, nullptr);
  EXPECT_EQ(response.refs.Value(), 1);
}

// --- The second handler ----------------------------------------------------------------------

struct DecodedCase {
  const char* url;  // the content of the "URL" element
  const char* id;   // UTF-8
};
std::ostream& operator<<(std::ostream& out, const DecodedCase& c) {
  return out << "\"" << c.url << "\"";
}

class DecodedUrl : public DeliveryHttp, public ::testing::WithParamInterface<DecodedCase> {};

// The URL of a request document is percent-decoded; without a "Method" it is a GET.
TEST_P(DecodedUrl, NamesTheOrder) {
  xml.Script("GetOrder", OpenOrder("G1"));
  Delivery d = Open();
  const HttpAnswer a = Get2(d.http2(), RequestDocument(GetParam().url, ""));
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(Requests(), std::vector<std::string>{GetOrderRequest(GetParam().id)});
}

// Decoding comes before the URL rule, so "%2F" serves as the slash the rule needs, and '+' stays a
// plus. Percent bytes are UTF-8 and "%uXXXX" is a UTF-16 unit: D83D and DE00 join to U+1F600, sent
// as F0 9F 98 80. A decoded '&' is escaped again for the command, hence "x&amp;y".
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodedUrl,
    ::testing::Values(DecodedCase{"%2Fzolo_getorder%2F12%20A.xml", "12 A"},
                      DecodedCase{"/zolo_getorder/a+b.xml", "a+b"},
                      DecodedCase{"/zolo_getorder/%D0%9B%u0416.xml", "\xD0\x9B\xD0\x96"},
                      DecodedCase{"/zolo_getorder/%uD83D%uDE00.xml", "\xF0\x9F\x98\x80"},
                      DecodedCase{"/zolo_getorder/x%26y.xml", "x&amp;y"}),
    [](const ::testing::TestParamInfo<DecodedCase>& row) {
      return testnames::Numbered(row.index, std::string(row.param.url));
    });

// The method is matched without regard to case. No answer is scripted for VoidOrder, so the status
// 777 and the untouched stream also show that the host's reply changes neither.
TEST_F(DeliveryHttp, DeleteVoidsAndKeepsTheHostsStatus) {
  Delivery d = Open();
  for (const char* method : {"DELETE", "delete", "DeLeTe"}) {
    const HttpAnswer a = Get2(d.http2(), RequestDocument("/zolo_getorder/7.xml", method), 777);
    EXPECT_EQ(a.status, 777) << method;
    EXPECT_TRUE(a.calls.empty()) << method;
  }
  EXPECT_EQ(Requests(), std::vector<std::string>(3, VoidOrderRequest("7", 0, -1)));
}

// A document that can be read but asks for something unsuitable gives 404. One that is not XML, or
// whose URL holds an element instead of plain text, fails with 500.
TEST_F(DeliveryHttp, RefusedRequestDocuments) {
  Delivery d = Open();
  struct Refused {
    std::string request;
    std::int32_t status;
    std::string line;  // not stamped, at the start of a log line
  } cases[] = {
      {RequestDocument("/zolo_getorder/7.xml", "POST"), 404, "Request method not supported: POST"},
      {"<Request><Path>/zolo_getorder/7.xml</Path></Request>", 404, "Tag URL needed: "},
      {"<Request/>", 404, "Tag URL needed: "},
      {RequestDocument("/zolo_getorder/7.json", "GET"), 404, ""},
      {"not xml at all", 500, "Exception in getHTTPContent2: "},
      {"<Request><URL>/zolo_getorder/<b/>7.xml</URL></Request>", 500,
       "Exception in getHTTPContent2: "},
  };
  for (const Refused& c : cases) {
    const HttpAnswer a = Get2(d.http2(), c.request, 200);
    EXPECT_EQ(a.status, c.status) << c.request;
    EXPECT_TRUE(a.calls.empty()) << c.request;
    // An empty line means that the case checks the status and the stream but no text in the log.
    if (c.line.empty()) continue;
    bool found = false;
    for (const std::string& line : LogLines()) found |= line.rfind(c.line, 0) == 0;
    EXPECT_TRUE(found) << "no line \"" << c.line << "\" for " << c.request << "\n" << LogText();
  }
  EXPECT_TRUE(Requests().empty()) << "a refused request reached the host";
}

// --- Voiding after delivery ------------------------------------------------------------------

TEST_F(DeliveryHttp, DeleteOnLoadVoidsOnceAfterADeliveredOrderOnly) {
  // Turns on voiding after delivery. The four loads show that it follows a delivered order, and
  // not one that was deleted, paid or unreadable.
  host.intParams[2] = 1;
  Delivery d = Open();
  struct Load {
    std::string answer;
    std::int32_t status;
    std::size_t voids;
  } loads[] = {
      {OpenOrder("G1"), 200, 1}, {Finished(0), 404, 0}, {Finished(3), 500, 0}, {"", 404, 0}};
  std::int32_t n = 0;
  for (const Load& load : loads) {
    // Each load gets an XML interface of its own, so its list of commands starts empty. The
    // delivery object stays the same throughout, so the module has to ask the host for the
    // interface again on each request.
    hostsim::ScriptXml scripted(host);
    host.served = {{qp6::IID_iQP6XMLInterface, {&scripted, QP6_S_OK}}};
    scripted.Script("GetOrder", load.answer);
    // Appended: GCC 12 at -O2 warns of a false overlap in "L" + std::to_string(...).
    const std::string id = std::string("L").append(std::to_string(n++));
    const HttpAnswer a = Get(d.http(), "/zolo_getorder/" + id + ".xml");
    EXPECT_EQ(a.status, load.status) << id;
    std::vector<std::string> sent;
    for (const auto& r : scripted.Requests()) sent.push_back(r.bytes);
    std::vector<std::string> expected{GetOrderRequest(id)};
    if (load.voids > 0) expected.push_back(VoidOrderRequest(id, 0, -1));
    // The whole list is compared, so the void must come after the query, once, and under the same
    // id.
    EXPECT_EQ(sent, expected) << id;
    host.served.clear();
    EXPECT_EQ(scripted.refs.Value(), 1);
  }
  // getHTTPContent2 leaves voiding to a DELETE of its own.
  host.served = {{qp6::IID_iQP6XMLInterface, {&xml, QP6_S_OK}}};
  xml.Script("GetOrder", OpenOrder("G1"));
  EXPECT_EQ(Get2(d.http2(), RequestDocument("/zolo_getorder/G.xml", "GET")).status, 200);
  // xml served none of the loads above, so this count covers the one request made through
  // getHTTPContent2.
  EXPECT_EQ(CountRequests("VoidOrder"), 0u);
}

// --- Ids that need escaping ------------------------------------------------------------------

TEST_F(DeliveryHttp, IdsReachTheHostUnchangedInBothAttributes) {
  xml.Script("GetOrder", OpenOrder("G1"));
  Delivery d = Open();
  // The id holds all five characters that XML escapes. Left as they are, the quote would end the
  // attribute early and '&' or '<' would make the command malformed.
  EXPECT_EQ(Get(d.http(), "/zolo_getorder/a&b\"c'd<e>f.xml").status, 200);
  Get2(d.http2(), RequestDocument("/zolo_getorder/a%26b%22c.xml", "DELETE"));
  EXPECT_EQ(Requests(),
            (std::vector<std::string>{GetOrderRequest("a&amp;b&quot;c&apos;d&lt;e&gt;f"),
                                      VoidOrderRequest("a&amp;b&quot;c", 0, -1)}));
}

// --- The log of one query --------------------------------------------------------------------

TEST_F(DeliveryHttp, LevelTwoLogsTheSixLinesOfAQueryInOrder) {
  xml.Script("GetOrder", OpenOrder("G1"));
  Delivery d = Open();
  // The body is kept so that the last log line can be compared with the very bytes the delivery
  // service received.
  const std::string body = Get(d.http(), "/zolo_getorder/1.xml").body;
  std::string why;
  EXPECT_TRUE(InOrder(LogText(),
                      {" url /zolo_getorder/1.xml, extid=1",
                       " >> intfcom.ExecuteXML <QP6CMD CMD=\"GetOrder\"><Order><ExternalProps> "
                       "<Prop name=\"101\" value=\"1\"/>",
                       " << intfcom.ExecuteXML " + OpenOrder("G1"), " >> TransformNode",
                       " << TransformNode", " extid=1, result=" + body},
                      &why))
      << why << "\n"
      << LogText();
}

TEST_F(DeliveryHttp, LevelOneLeavesOutTheXmlTraffic) {
  // Replaces the level 2 that SetUp chose, before the module is opened.
  host.intParams[1] = 1;
  xml.Script("GetOrder", OpenOrder("G1"));
  Delivery d = Open();
  Get(d.http(), "/zolo_getorder/1.xml");
  // A DELETE is sent as well, so the checks below also cover the traffic of VoidOrder.
  Get2(d.http2(), RequestDocument("/zolo_getorder/1.xml", "DELETE"));
  const std::string log = LogText();
  std::string why;
  EXPECT_TRUE(InOrder(log, {" url /zolo_getorder/1.xml, extid=1", " extid=1, result="}, &why))
      << why;
  EXPECT_EQ(log.find("ExecuteXML"), std::string::npos) << log;
  EXPECT_EQ(log.find("TransformNode"), std::string::npos) << log;
}

}  // namespace
}  // namespace boundary
