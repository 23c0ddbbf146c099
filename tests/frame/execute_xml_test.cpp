// ExecuteXML against a scripted XML command interface: the envelope and its UTF-8 bytes, the
// answer read from a host buffer, and that buffer released in every case.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "HostedFrame.h"
#include "ScriptXml.h"
#include "frame/intfcom_state.h"
#include "frame/intfcom_xml.h"

namespace {

// Runs ExecuteXML against a scripted XML interface that the scripted host hands out when queried.
// The command is wrapped between kHead and kTail, sent as UTF-8, and the answer is read from a
// host buffer that is then released. The tests compare the recorded request bytes and the order of
// host calls, and the fixture checks after each test that no reference or buffer is left over.
// Cases without a usable interface must give an empty text and send nothing.
const std::string kHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?><QP6Query>";
const std::string kTail = "</QP6Query>";

class ExecuteXml : public frametest::HostedFrame {
 protected:
  void SetUp() override {
    HostedFrame::SetUp();
    Serve(QP6_S_OK);
  }

  // These checks cover every test of the class, including the one where the host throws. They run
  // before the base class clears the application object and checks the host's own references.
  void TearDown() override {
    EXPECT_EQ(xml.refs.Value(), 1) << "the XML interface reference was not given back";
    EXPECT_EQ(host.LiveBuffers(), 0u) << "a host buffer was left behind";
    EXPECT_EQ(host.BuffersAllocated(), host.BuffersReleased());
    HostedFrame::TearDown();
  }

  void Serve(std::int32_t status) {
    host.served.clear();
    host.served.push_back({qp6::IID_iQP6XMLInterface, {&xml, status}});
  }

  // The host's calls after the query for the XML interface.
  std::vector<std::string> CallsAfterQuery() const {
    std::vector<std::string> calls = host.Calls();
    // Drops only a leading query. A second one would stay in the list and fail the comparison.
    if (!calls.empty() && calls.front() == "QueryInterface") calls.erase(calls.begin());
    return calls;
  }

  // Also notes what the answer cell held when the host received it.
  class TCellNotingXml : public hostsim::ScriptXml {
   public:
    using ScriptXml::ScriptXml;
    void QP6_CALL ProcessXMLCommand(std::int32_t Reserved, const char* Request, std::int32_t Length,
                                    void** Answer) override {
      // A missing cell is noted as the address of the vector, which is never null, so it cannot
      // pass for a cell that held null.
      cellsOnEntry.push_back(Answer != nullptr ? *Answer : &cellsOnEntry);
      ScriptXml::ProcessXMLCommand(Reserved, Request, Length, Answer);
    }
    std::vector<void*> cellsOnEntry;
  };

  // Built after the base class's host, which it refers to, and destroyed before it.
  TCellNotingXml xml{host};
};

TEST_F(ExecuteXml, SendsTheCommandInTheEnvelopeAsUtf8WithAZeroAfter) {
  xml.Script("GetOrder", "<QP6QueryResult/>");
  EXPECT_EQ(frame::ExecuteXML(u"<QP6CMD CMD=\"GetOrder\"/>"), u"<QP6QueryResult/>");

  const auto requests = xml.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].bytes, kHead + "<QP6CMD CMD=\"GetOrder\"/>" + kTail);
  EXPECT_TRUE(requests[0].zeroAfter);
  EXPECT_EQ(requests[0].reserved, 0);
  EXPECT_EQ(xml.cellsOnEntry, std::vector<void*>{nullptr}) << "the answer cell starts null";
  // The 17 is the length of "<QP6QueryResult/>", set when the answer is filled in. ExecuteXML then
  // asks for the size, and releases the buffer with size 0.
  EXPECT_EQ(CallsAfterQuery(),
            (std::vector<std::string>{"SetBufferSize 17", "GetBufferSize", "SetBufferSize 0"}));
}

TEST_F(ExecuteXml, CountsUtf8BytesAndPlacesMarkupCharactersUnchanged) {
  // Four Cyrillic letters (two bytes each), and characters that a text escape would change.
  const std::u16string command = u"<A N=\"Борщ\">a & b < c %s</A>";
  const std::string utf8 = "<A N=\"\xD0\x91\xD0\xBE\xD1\x80\xD1\x89\">a & b < c %s</A>";
  frame::ExecuteXML(command);

  const auto requests = xml.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].bytes, kHead + utf8 + kTail);
  // Each of the four Cyrillic letters is one UTF-16 unit but two bytes in UTF-8, hence the 4 on
  // top of the command's size.
  EXPECT_EQ(requests[0].bytes.size(), kHead.size() + command.size() + 4 + kTail.size());
}

TEST_F(ExecuteXml, CyrillicAnswerComesBackAsTheSameCharacters) {
  xml.fallback = {"<R>\xD0\x9F\xD0\xBB\xD0\xBE\xD0\xB2</R>", {}};
  EXPECT_EQ(frame::ExecuteXML(u"<Q/>"), u"<R>Плов</R>");
}

TEST_F(ExecuteXml, EmptyOrNullAnswerGivesEmptyTextAndIsStillReleased) {
  for (const auto& answer : {hostsim::ScriptXml::Scripted{std::string(), {}},
                             hostsim::ScriptXml::Scripted{std::nullopt, {}}}) {
    // Cleared on each pass, so the last two calls belong to this answer and not to the one before.
    host.ClearCalls();
    xml.fallback = answer;
    EXPECT_EQ(frame::ExecuteXML(u"<Q/>"), u"");
    const std::vector<std::string> calls = host.Calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2], "GetBufferSize");
    EXPECT_EQ(calls.back(), "SetBufferSize 0") << "the release is made with the null handle";
  }
}

TEST_F(ExecuteXml, MalformedUtf8AnswerIsDecodedWithReplacementsAndReleased) {
  // The byte FF cannot occur in UTF-8. It becomes one replacement character, and the text around
  // it is kept.
  xml.fallback = {"<R>\xFF</R>", {}};
  EXPECT_EQ(frame::ExecuteXML(u"<Q/>"), u"<R>\uFFFD</R>");
}

TEST_F(ExecuteXml, AnswerFilledBeforeAHostFailureIsReleasedAndTheFailurePasses) {
  // The buffer is filled first and the failure follows, so the release has to happen while the
  // exception passes through ExecuteXML.
  xml.fallback = {"<partial/>", "host failed"};
  EXPECT_THROW(frame::ExecuteXML(u"<Q/>"), std::runtime_error);
  EXPECT_EQ(host.Calls().back(), "SetBufferSize 0");
}

TEST_F(ExecuteXml, OnlyStatusZeroCountsAsAnXmlInterface) {
  Serve(1);  // a success code other than 0, with a reference handed out
  EXPECT_EQ(frame::ExecuteXML(u"<Q/>"), u"");
  EXPECT_EQ(xml.refs.Value(), 1) << "the reference handed out with status 1 is given back";

  host.served = {{qp6::IID_iQP6XMLInterface, {nullptr, QP6_E_NOINTERFACE}}};
  EXPECT_EQ(frame::ExecuteXML(u"<Q/>"), u"");
  host.served.clear();  // not served at all
  EXPECT_EQ(frame::ExecuteXML(u"<Q/>"), u"");

  EXPECT_TRUE(xml.Requests().empty()) << "nothing is sent to an absent interface";
  EXPECT_EQ(host.Calls(), std::vector<std::string>(3, "QueryInterface"))
      << "only the queries reach the host";
}

TEST_F(ExecuteXml, NoStoredApplicationObjectGivesAnEmptyAnswer) {
  frame::SetHostApplication(nullptr);
  EXPECT_EQ(frame::ExecuteXML(u"<Q/>"), u"");
  EXPECT_TRUE(host.Calls().empty());
  EXPECT_TRUE(xml.Requests().empty());
}

}  // namespace
