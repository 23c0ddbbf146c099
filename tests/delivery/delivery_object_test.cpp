// The delivery object against a scripted host: the order query's statuses and bodies, what
// reaches the response stream, the void command's settings and the HTTP dispatch.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "CaseNames.h"
#include "HostAnswer.h"
#include "MemoryStream.h"
#include "ScriptHost.h"
#include "ScriptXml.h"
#include "delivery/Main.h"
#include "frame/intfcom_state.h"
#include "platform/text.h"

namespace {

using delivery::TZOLODeliveryInterface;
using hostsim::HostAnswer;

// clang-format off: the order's lines as the host writes them
const std::string kOpenOrder = HostAnswer::OkWithErrorFields()
                                  .WithContent(
    R"(<Order guid="{G1}" version="4" finished="0" totalPieces="2" code="7">)"
    R"(<Waiter code="1" name="Ann"/><ExternalProps><Prop name="101" value="X1"/></ExternalProps>)"
    R"(<Session line_guid="{S1}" guid="{SG}"><Dish code="10" name="Борщ" price="250" quantity="1">)"
    R"(<Prop name="comment" value="без лука"/></Dish>)"
    R"(</Session></Order>)")
                                  .Text();
// clang-format on

std::string FinishedOrder(std::optional<int> totalPieces) {
  // The count decides what the order query reports: the cases below expect 4 to give "fully paid",
  // 0 "deleted" and no count at all "not found".
  return HostAnswer::FinishedOrder("{G1}", totalPieces).Text();
}

// Each test scripts the host's answers by a key, calls the object from Start(), and then reads
// what the host was asked from the recorded requests.
class DeliveryObject : public testing::Test {
 protected:
  void SetUp() override {
    // The XML interface is registered before any test body runs, so it is already on offer when
    // Start() initialises the object.
    host.served.push_back({qp6::IID_iQP6XMLInterface, {&xml, 0}});
    frame::SetHostApplication(&host);
  }
  void TearDown() override {
    // The object goes first, while the application pointer is still set; the other order would run
    // its last Release without a host.
    object.reset();
    frame::SetHostApplication(nullptr);
  }

  // Makes a new object on every call and releases the one before it, so a test that needs the same
  // object twice goes on with the object member. The AddRef here is the reference that Releaser
  // gives back.
  TZOLODeliveryInterface& Start() {
    object.reset(new TZOLODeliveryInterface(1));
    object->AddRef();
    EXPECT_EQ(object->Initialize(), 0);
    return *object;
  }

  // Plain substring search over the request bytes, in the order they were sent. The key may be a
  // command name or any other text, and no match gives an empty vector.
  std::vector<std::string> RequestsWith(const std::string& key) const {
    std::vector<std::string> found;
    for (const auto& r : xml.Requests()) {
      if (r.bytes.find(key) != std::string::npos) found.push_back(r.bytes);
    }
    return found;
  }

  // The object is reference counted, so the smart pointer must end with Release and not with
  // delete.
  struct Releaser {
    void operator()(TZOLODeliveryInterface* o) const { o->Release(); }
  };

  // The order of these members matters: xml is built from host, and destruction runs backwards, so
  // host outlives both of the others.
  hostsim::ScriptHost host;
  hostsim::ScriptXml xml{host};
  std::unique_ptr<TZOLODeliveryInterface, Releaser> object;
};

struct AnswerCase {
  const char* name;
  // An empty string is a different case from nullopt: there the host does answer, but with no
  // text. Both are expected to end as 404.
  std::optional<std::string> answer;  // nullopt: the host leaves its answer empty
  std::int32_t status;
  std::u16string body;
};
void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

class OrderAnswers : public DeliveryObject, public testing::WithParamInterface<AnswerCase> {};

TEST_P(OrderAnswers, GiveStatusAndBody) {
  xml.Script("GetOrder", hostsim::ScriptXml::Scripted{GetParam().answer, {}});
  const delivery::TOrderResult result = Start().GetResXML(u"X1");
  EXPECT_EQ(result.Status, GetParam().status);
  EXPECT_EQ(platform::Utf8ToUtf16(result.Body), GetParam().body);
  // Checked for every answer, so the error paths must give back the host's buffers just as the
  // good ones do.
  EXPECT_EQ(host.LiveBuffers(), 0u);
}

// A readable host error keeps its text as the body, with 404 for the not-found number and 500 for
// others or none. The number "22O3" holds a letter O, so that answer counts as unreadable although
// it has an error text: like missing or broken XML it gives 404 and a body of one space.
INSTANTIATE_TEST_SUITE_P(
    Answers, OrderAnswers,
    testing::Values(
        AnswerCase{"FullyPaid", FinishedOrder(4), 500, u"Order was fully paid"},
        AnswerCase{"Deleted", FinishedOrder(0), 404, u"Order was deleted"},
        AnswerCase{"NotFound", FinishedOrder(std::nullopt), 404, u"Order not found"},
        AnswerCase{"HostNotFound",
                   HostAnswer::Error("Заказ не найден", HostAnswer::kNotFound).Text(), 404,
                   u"Заказ не найден"},
        AnswerCase{"HostError", HostAnswer::Error("busy", 17).Text(), 500, u"busy"},
        AnswerCase{"HostErrorWithoutNumber", HostAnswer::ErrorWithoutNumber("x").Text(), 500, u"x"},
        AnswerCase{"ErrorNumberNotANumber",
                   R"(<QP6QueryResult Status="Error" ErrorText="x" QP6ErrorN="22O3"/>)", 404, u" "},
        AnswerCase{"NoXmlInterfaceAnswer", std::nullopt, 404, u" "},
        AnswerCase{"EmptyAnswer", std::string(), 404, u" "},
        AnswerCase{"NotWellFormed", "<QP6QueryResult Status=", 404, u" "}),
    testnames::ByName<AnswerCase>);

// The body without the layout a serialiser may put between tags: libxml2 writes none, wine's
// MSXML a line break and tabs before every nested element. Text inside elements is kept.
std::u16string WithoutLayoutBetweenTags(const std::u16string& body) {
  std::u16string tree;
  for (std::size_t i = 0; i < body.size(); ++i) {
    // Only a line break right after a tag can start layout. If the blank run leads to text or to
    // the end of the body, it is copied as it stands, so the closing CR LF survives.
    if (!tree.empty() && tree.back() == '>' && (body[i] == '\r' || body[i] == '\n')) {
      const std::size_t end = body.find_first_not_of(u"\r\n\t ", i);
      if (end != std::u16string::npos && body[end] == '<') {
        // Stops one short because the loop still adds one. For ">\r\n\t<" the break is at 1 and
        // end is 4, so i becomes 3 and the next character read is the '<' at 4.
        i = end - 1;
        continue;
      }
    }
    tree += body[i];
  }
  return tree;
}

// The scripted order carries more than may come out: finished, totalPieces and code on the order,
// the session's own guid, the dish's code, name and price, and the waiter. The strings searched
// for close each tag right after the attributes that stay, so an extra one there fails the test.
TEST_F(DeliveryObject, OpenOrderIsTheSlimOrderDocumentWithCrLfLines) {
  xml.Script("GetOrder", kOpenOrder);
  const delivery::TOrderResult result = Start().GetResXML(u"X1");
  ASSERT_EQ(result.Status, 200);
  const std::u16string body = platform::Utf8ToUtf16(result.Body);
  EXPECT_NE(body.find(u"<Order guid=\"{G1}\" version=\"4\">"), std::u16string::npos) << body.size();
  EXPECT_NE(WithoutLayoutBetweenTags(body).find(
                u"<Session line_guid=\"{S1}\"><Dish quantity=\"1\"><Prop name=\"comment\" "
                u"value=\"без лука\"/></Dish></Session>"),
            std::u16string::npos)
      << std::string(body.begin(), body.end());
  EXPECT_EQ(body.find(u"Waiter"), std::u16string::npos);
  // Must stop the test here: with a shorter body, size() - 2 would wrap round and substr would
  // throw.
  ASSERT_GE(body.size(), 2u);
  EXPECT_EQ(body.substr(body.size() - 2), u"\r\n");
}

TEST_F(DeliveryObject, BodyGoesOutInOneWriteOrAsSizeZero) {
  // The scripts are keyed by order id, so one object gets a different answer for each call. The
  // text has six Cyrillic letters of two UTF-8 bytes each, hence the single Write(12) below.
  xml.Script("X1", HostAnswer::Error("Ошибка", 5).Text());
  xml.Script("X2", HostAnswer::Error("", 5).Text());
  hostsim::MemoryStream response;
  std::int32_t status = 0;
  Start().ProcessGetOrder(u"X1", u"/zolo_getorder/X1.xml", &response, status);
  EXPECT_EQ(status, 500);
  EXPECT_EQ(response.Bytes(), "Ошибка");
  EXPECT_EQ(response.Calls(), std::vector<std::string>{"Write(12)"});

  hostsim::MemoryStream empty;
  // Uses the object already started; another Start() would replace it.
  object->ProcessGetOrder(u"X2", u"/zolo_getorder/X2.xml", &empty, status);
  EXPECT_EQ(empty.Calls(), std::vector<std::string>{"SetSize(0)"});
  // A count of 1 shows that the object kept no reference to the stream after the call.
  EXPECT_EQ(response.refs.Value(), 1);
  EXPECT_EQ(empty.refs.Value(), 1);
}

// Tab, line feed and carriage return have to go out as character references: an XML parser turns
// raw ones inside an attribute into spaces, and the id would change.
TEST_F(DeliveryObject, IdIsEscapedInBothAttributesOfTheCommand) {
  xml.Script("GetOrder", kOpenOrder);
  Start().GetResXML(u"a&b\"c<'\t\n\r>");
  const auto requests = RequestsWith("GetOrder");
  ASSERT_EQ(requests.size(), 1u);
  const std::string escaped = R"(value="a&amp;b&quot;c&lt;&apos;&#9;&#10;&#13;&gt;")";
  const std::size_t first = requests[0].find(escaped);
  ASSERT_NE(first, std::string::npos) << requests[0];
  // Searching from first + 1 makes this a second occurrence, not the same one found again.
  EXPECT_NE(requests[0].find(escaped, first + 1), std::string::npos);
}

struct VoidSettings {
  const char* name;
  // Host integer parameters by number: 3 becomes the delete reason and 4 the station. A number
  // left out stands for a setting the host does not have.
  std::map<std::int32_t, std::int32_t> params;
  std::string deleteReason;
  std::string station;
};
void PrintTo(const VoidSettings& c, std::ostream* out) { *out << c.name; }

class VoidCommand : public DeliveryObject, public testing::WithParamInterface<VoidSettings> {};

TEST_P(VoidCommand, CarriesReasonAndStation) {
  host.intParams = GetParam().params;
  Start().DeleteOrder(u"X1");
  const auto requests = RequestsWith("VoidOrder");
  ASSERT_EQ(requests.size(), 1u);
  // The three elements are matched as one string, so their order and the lack of space between
  // them count too.
  EXPECT_NE(
      requests[0].find("<DeleteReason code=\"" + GetParam().deleteReason + "\"/><Station id=\"" +
                       GetParam().station + "\"/><Manager id=\"9001\"/>"),
      std::string::npos)
      << requests[0];
}

// Station 0 is sent as -1, just like a missing station, while the reason goes through unchanged,
// even when negative.
INSTANTIATE_TEST_SUITE_P(
    Settings, VoidCommand,
    testing::Values(VoidSettings{"Defaults", {}, "0", "-1"},
                    VoidSettings{"Reason3Station15", {{3, 3}, {4, 15}}, "3", "15"},
                    VoidSettings{"Station0IsMinus1", {{4, 0}}, "0", "-1"},
                    VoidSettings{"NegativeReason", {{3, -2}, {4, 7}}, "-2", "7"}),
    testnames::ByName<VoidSettings>);

struct DeletionCase {
  const char* name;
  // Set as the host's integer parameter 2 before the object starts.
  std::int32_t mode;
  std::string answer;
  std::size_t voids;
};
void PrintTo(const DeletionCase& c, std::ostream* out) { *out << c.name; }

class DeleteOnLoad : public DeliveryObject, public testing::WithParamInterface<DeletionCase> {};

TEST_P(DeleteOnLoad, VoidsOnlyADeliveredOrderWhenConfigured) {
  host.intParams[2] = GetParam().mode;
  xml.Script("GetOrder", GetParam().answer);
  hostsim::MemoryStream response;
  std::int32_t status = 0;
  Start().getHTTPContent(u"/zolo_getorder/X1.xml", 0, nullptr, &response, &status);
  EXPECT_EQ(RequestsWith("VoidOrder").size(), GetParam().voids);
  // Deleting on load must not cost a second query: the order is read once, whatever the mode.
  EXPECT_EQ(RequestsWith("GetOrder").size(), 1u);
}

// Only the low byte of the mode counts: 257 is 0x101, whose low byte is 1, so it voids as mode 1
// does. Even in mode 1 an order that was not delivered as an open one stays untouched.
INSTANTIATE_TEST_SUITE_P(Modes, DeleteOnLoad,
                         testing::Values(DeletionCase{"Mode1Voids", 1, kOpenOrder, 1},
                                         DeletionCase{"Mode257HasLowByte1", 257, kOpenOrder, 1},
                                         DeletionCase{"Mode0Keeps", 0, kOpenOrder, 0},
                                         DeletionCase{"Mode2Keeps", 2, kOpenOrder, 0},
                                         DeletionCase{"FullyPaidNotVoided", 1, FinishedOrder(4), 0},
                                         DeletionCase{"NotFoundNotVoided", 1,
                                                      FinishedOrder(std::nullopt), 0}),
                         testnames::ByName<DeletionCase>);

TEST_F(DeliveryObject, UnsuitableUrlIsAnsweredWithoutTheHost) {
  hostsim::MemoryStream response;
  // Starts as a success, so the 404 below can only come from the call.
  std::int32_t status = 200;
  Start().getHTTPContent(u"/zolo_getorder/9.json", 0, nullptr, &response, &status);
  EXPECT_EQ(status, 404);
  EXPECT_TRUE(xml.Requests().empty());
  EXPECT_TRUE(response.Calls().empty());
}

// The order itself is found, so the failure comes while the body is written. It has to come back
// as status 500, with the stream's reference returned on that path as well.
TEST_F(DeliveryObject, FailingResponseStreamGives500AndNothingEscapes) {
  xml.Script("GetOrder", kOpenOrder);
  hostsim::MemoryStream response;
  response.FailWith("disk full");
  std::int32_t status = 200;
  Start().getHTTPContent(u"/zolo_getorder/X1.xml", 0, nullptr, &response, &status);
  EXPECT_EQ(status, 500);
  EXPECT_EQ(response.refs.Value(), 1);
}

struct Request2Case {
  const char* name;
  std::string request;
  std::int32_t status;  // the host puts 123 in before the call
  std::size_t getOrders;
  std::size_t voids;
};
void PrintTo(const Request2Case& c, std::ostream* out) { *out << c.name; }

class Content2 : public DeliveryObject, public testing::WithParamInterface<Request2Case> {};

TEST_P(Content2, DispatchesByMethod) {
  xml.Script("GetOrder", kOpenOrder);
  hostsim::MemoryStream response;
  // A value that no branch sets, which makes an untouched status visible: the delete case expects
  // 123 to be still there.
  std::int32_t status = 123;
  Start().getHTTPContent2(GetParam().request.c_str(), nullptr, &response, &status);
  EXPECT_EQ(status, GetParam().status);
  EXPECT_EQ(RequestsWith("GetOrder").size(), GetParam().getOrders);
  EXPECT_EQ(RequestsWith("VoidOrder").size(), GetParam().voids);
}

// Well-formed requests that name no usable order or an unknown method give 404; those that cannot
// be read as a plain URL text give 500. In neither case does a command reach the host. The first
// case also shows that the URL is percent-decoded before the rule is applied.
INSTANTIATE_TEST_SUITE_P(
    Requests, Content2,
    testing::Values(
        Request2Case{"GetWithoutMethod", "<r><URL>%2Fzolo_getorder%2FX1.xml</URL></r>", 200, 1, 0},
        Request2Case{"EmptyMethodIsGet", "<r><URL>/zolo_getorder/X1.xml</URL><Method/></r>", 200, 1,
                     0},
        Request2Case{"DeleteInLowerCaseKeepsStatus",
                     "<r><URL>/zolo_getorder/X1.xml</URL><Method>delete</Method></r>", 123, 0, 1},
        Request2Case{"Post", "<r><URL>/zolo_getorder/X1.xml</URL><Method>POST</Method></r>", 404, 0,
                     0},
        Request2Case{"NoUrl", "<r><Method>GET</Method></r>", 404, 0, 0},
        Request2Case{"NoChildren", "<r/>", 404, 0, 0},
        Request2Case{"Unsuitable", "<r><URL>/orders/1</URL></r>", 404, 0, 0},
        Request2Case{"NotXml", "zolo_getorder", 500, 0, 0},
        Request2Case{"UrlWithElement", "<r><URL><b/>/zolo_getorder/X1.xml</URL></r>", 500, 0, 0},
        Request2Case{
            "ExternalEntity",
            "<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><r><URL>&e;</URL></r>", 500, 0,
            0}),
    testnames::ByName<Request2Case>);

TEST_F(DeliveryObject, CallsDuringDestructionAre404) {
  xml.Script("GetOrder", kOpenOrder);
  TZOLODeliveryInterface& o = Start();
  // Both entry points must look at this flag before anything else: the URL is a good one and an
  // answer is scripted, yet no request may go out, and the response stream passed is null.
  o.InDestroy = true;
  std::int32_t status = 200;
  o.getHTTPContent(u"/zolo_getorder/X1.xml", 0, nullptr, nullptr, &status);
  EXPECT_EQ(status, 404);
  // Reset, or the 404 of the first call would hide a second call that leaves the status alone.
  status = 200;
  o.getHTTPContent2("<r><URL>/zolo_getorder/X1.xml</URL></r>", nullptr, nullptr, &status);
  EXPECT_EQ(status, 404);
  EXPECT_TRUE(xml.Requests().empty());
}

}  // namespace
