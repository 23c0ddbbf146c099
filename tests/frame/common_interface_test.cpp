// What the host sees of every interface object through its slots: identity and reference
// counts, the error message format, the error parameters, the interface information and the
// fixed answers of the handlers.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "HostedFrame.h"
#include "Ref.h"
#include "SampleInterface.h"
#include "frame/SelfName.h"
#include "frame/intfcom.h"
#include "frame/intfcom_state.h"
#include "platform/text.h"

namespace {

using frame::tInterfaceCommon;
using frametest::TSampleInterface;
using ObjectRef = qp6::Ref<tInterfaceCommon>;

// --- QueryInterface and reference counts -----------------------------------------------------

class Identity : public frametest::HostedFrame {};

TEST_F(Identity, BaseClassServesIUnknownAndTheCommonInterfaceOnly) {
  const auto object = ObjectRef::Share(new tInterfaceCommon(1));
  iQP6CommonInterface* common = object->CommonInterface();

  for (const tGUID& iid : {qp6::IID_IUnknown, qp6::IID_iQP6CommonInterface}) {
    void* p = nullptr;
    EXPECT_EQ(common->QueryInterface(iid, &p), QP6_S_OK);
    EXPECT_EQ(p, common);
  }
  EXPECT_EQ(common->Release(), 2) << "each successful query took one reference";
  EXPECT_EQ(common->Release(), 1);

  for (const tGUID& iid : {qp6::IID_iQP6ServerInterface, qp6::IID_iQP6HttpServerInterface,
                           qp6::IID_iQP6ClientInterface, qp6::IID_ITransportStream}) {
    void* p = common;  // must be cleared
    EXPECT_EQ(common->QueryInterface(iid, &p), QP6_E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);
  }
  EXPECT_EQ(common->QueryInterface(qp6::IID_IUnknown, nullptr), QP6_E_NOINTERFACE);
  EXPECT_EQ(common->AddRef(), 2) << "failed queries took no reference";
  common->Release();
}

TEST_F(Identity, AddedInterfaceIsADistinctPointerSharingTheOneCount) {
  auto* object = new TSampleInterface(5);
  iQP6CommonInterface* common = object->CommonInterface();
  EXPECT_EQ(common->AddRef(), 1) << "the count is 0 when construction ends";

  void* p = nullptr;
  ASSERT_EQ(common->QueryInterface(qp6::IID_iQP6ServerInterface, &p), QP6_S_OK);
  auto* server = static_cast<iQP6ServerInterface*>(p);
  EXPECT_NE(static_cast<void*>(server), static_cast<void*>(common));

  // Slots 3 to 13 behave the same through both pointers, the class's override included.
  EXPECT_EQ(server->TimerPeriod(), TSampleInterface::kTimerPeriod);
  EXPECT_EQ(common->TimerPeriod(), TSampleInterface::kTimerPeriod);

  EXPECT_EQ(server->AddRef(), 3);
  EXPECT_EQ(common->Release(), 2);
  EXPECT_EQ(server->Release(), 1);
  EXPECT_EQ(frame::RegisteredObjectCount(), 1u);
  EXPECT_EQ(server->Release(), 0);  // the last reference destroys the object
  EXPECT_EQ(frame::RegisteredObjectCount(), 0u);
}

// --- GetErrorMessageFormat -------------------------------------------------------------------

struct FormatCase {
  std::int32_t err;
  // Characters without the terminating zero, so the buffer needs room for maxLen + 1.
  std::int32_t maxLen;
  std::u16string written;  // before the terminating zero
};
void PrintTo(const FormatCase& c, std::ostream* out) {
  *out << "error " << c.err << ", at most " << c.maxLen;
}

class ErrorMessageFormat : public frametest::HostedFrame,
                           public ::testing::WithParamInterface<FormatCase> {};

TEST_P(ErrorMessageFormat, WritesAtMostMaxLenCharactersAndAZero) {
  const FormatCase& c = GetParam();
  const auto object = ObjectRef::Share(new tInterfaceCommon(1));
  std::u16string buffer(32, u'#');

  object->CommonInterface()->GetErrorMessageFormat(c.err, buffer.data(), c.maxLen);

  const std::size_t n = c.written.size();
  EXPECT_EQ(buffer.substr(0, n), c.written);
  EXPECT_EQ(buffer[n], u'\0');
  EXPECT_EQ(buffer.substr(n + 1), std::u16string(buffer.size() - n - 1, u'#'))
      << "nothing is written after the zero";
}

// The full text has 14 characters, so a limit of 14 or 100 gives all of it, while 13 drops the
// closing quote. Error numbers 4 and 0 have no text and still get the terminating zero.
const FormatCase kFormatCases[] = {
    {5, 6, u"Except"},
    {5, 100, u"Exception \"%s\""},
    {5, 14, u"Exception \"%s\""},
    {5, 13, u"Exception \"%s"},
    {5, 0, u""},
    {5, -1, u""},  // outside the contract: treated as 0
    {4, 10, u""},
    {0, 10, u""},
};

INSTANTIATE_TEST_SUITE_P(Table, ErrorMessageFormat, ::testing::ValuesIn(kFormatCases),
                         [](const ::testing::TestParamInfo<FormatCase>& row) {
                           const FormatCase& c = row.param;
                           return "Error" + std::to_string(c.err) + "Max" +
                                  (c.maxLen < 0 ? "Minus" + std::to_string(-c.maxLen)
                                                : std::to_string(c.maxLen));
                         });

// --- GetLastErrorParams ----------------------------------------------------------------------

class LastErrorParams : public frametest::HostedFrame {};

TEST_F(LastErrorParams, FiveAddressesOfEmptyTextsUnlessAClassFillsThem) {
  const auto object = ObjectRef::Share(new tInterfaceCommon(1));
  const char16_t* params[5] = {};
  object->CommonInterface()->GetLastErrorParams(params);
  for (const char16_t* p : params) {
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], u'\0');
  }

  object->LastErrorParams[2] = u"disk full";
  object->CommonInterface()->GetLastErrorParams(params);
  EXPECT_EQ(std::u16string(params[2]), u"disk full");
  EXPECT_EQ(params[2], object->LastErrorParams[2].c_str()) << "the object's own text, no copy";
}

// --- GetInterfaceInfo ------------------------------------------------------------------------

class InterfaceInfo : public frametest::HostedFrame {
 protected:
  // Put into the buffer before each question. It tells a parameter that is not answered apart from
  // one answered with some text.
  static constexpr const char* kUntouched = "untouched";

  // The answer for param as the host reads it from its string handle.
  std::string Ask(tInterfaceCommon& object, std::int32_t param) {
    void* info = nullptr;
    host.SetBuffer(&info, kUntouched);
    object.CommonInterface()->GetInterfaceInfo(param, &info);
    // Copied out before the buffer is released by setting its size to 0, since the handle is of no
    // use afterwards.
    std::string answer = host.BufferBytes(info);
    host.SetBufferSize(&info, 0);
    return answer;
  }
};

TEST_F(InterfaceInfo, BaseClassAnswers) {
  const auto object = ObjectRef::Share(new tInterfaceCommon(7));
  const std::string shortName = platform::Utf16ToUtf8(frame::SelfShortName());
  ASSERT_FALSE(shortName.empty());
  ASSERT_EQ(shortName.find('/'), std::string::npos);

  const std::vector<std::pair<std::int32_t, std::string>> expected = {
      {-1, "1"},        {-2, kUntouched}, {-3, "22"},      {-4, shortName}, {-5, "0"},
      {-6, kUntouched}, {-7, "7"},        {0, kUntouched}, {1, kUntouched}, {-8, kUntouched}};
  for (const auto& [param, answer] : expected)
    EXPECT_EQ(Ask(*object.get(), param), answer) << param;
  EXPECT_EQ(host.LiveBuffers(), 0u);
}

TEST_F(InterfaceInfo, ConcreteClassAnswersWithItsOwnClassAndTexts) {
  const auto object = ObjectRef::Share(new TSampleInterface(-12));
  EXPECT_EQ(Ask(*object.get(), -1), "13");
  EXPECT_EQ(Ask(*object.get(), -2), "Sample module");
  EXPECT_EQ(Ask(*object.get(), -5), "1");
  EXPECT_EQ(Ask(*object.get(), -6), "sample link");
  EXPECT_EQ(Ask(*object.get(), -7), "-12");
}

TEST_F(InterfaceInfo, NullHandleCellIsIgnored) {
  const auto object = ObjectRef::Share(new tInterfaceCommon(7));
  object->CommonInterface()->GetInterfaceInfo(-7, nullptr);
  EXPECT_EQ(host.BuffersAllocated(), 0);
}

// --- Fixed answers of the handlers -----------------------------------------------------------

// A record filled with a pattern, to show that a handler leaves it as the host set it.
template <typename Record>
struct Patterned {
  // The pattern is not zero, so a handler that clears the record is caught as well as one that
  // fills it. Padding bytes are set and compared too, which is why both sides are filled with
  // memset.
  Patterned() { std::memset(&value, 0xA5, sizeof value); }
  bool Untouched() const {
    Record expected;
    std::memset(&expected, 0xA5, sizeof expected);
    return std::memcmp(&expected, &value, sizeof value) == 0;
  }
  Record value;
};

class HandlerDefaults : public frametest::HostedFrame {};

TEST_F(HandlerDefaults, AnswerAndLeaveTheirRecordsAsTheHostSetThem) {
  const auto object = ObjectRef::Share(new tInterfaceCommon(1));
  iQP6ServerInterface* s = object->ServerInterface();
  int card = 0;

  EXPECT_EQ(s->TimerPeriod(), 0u);
  s->TimerProc();

  Patterned<tInterfaceEventInfo> eventInfo;
  EXPECT_EQ(s->GetCardEventInfo(1, &card, &eventInfo.value), 2);
  EXPECT_TRUE(eventInfo.Untouched());

  void* addInfo = &card;
  EXPECT_EQ(s->GetCardAddInfo(1, 2, &card, &addInfo), 2);
  EXPECT_EQ(addInfo, &card);
  EXPECT_EQ(s->SetCardAddInfo(1, 2, &card, &card), 0);

  Patterned<tInterfaceOpInfo> opInfo;
  for (qp6Bool allow : {qp6False, qp6True}) {
    qp6Bool cell = allow;
    EXPECT_EQ(s->OnDoOperation(&opInfo.value, &cell), 0);
    EXPECT_EQ(cell, allow);
  }

  Patterned<tInterfaceOnErrorInfo> errorInfo;
  s->OnError(&errorInfo.value);
  EXPECT_TRUE(errorInfo.Untouched());
  EXPECT_EQ(s->SetInterfaceInfo(3, &card), 2);

  Patterned<tInterfaceCashShiftInfo> cashShift;
  Patterned<tInterfaceCommonShiftInfo> commonShift;
  Patterned<tInterfacePayTransaction> pay;
  Patterned<tInterfaceCheckInfo> check;
  Patterned<tInterfacePrintInfo> print;
  EXPECT_EQ(s->CloseCashShift(&cashShift.value), 2);
  EXPECT_EQ(s->CloseCommonShift(&commonShift.value), 2);
  EXPECT_EQ(s->PayTransaction(&pay.value), 2);
  EXPECT_EQ(s->CheckTransaction(&check.value), 2);
  s->OnSaveObject(&card);
  EXPECT_EQ(s->OnPrintDocument(&print.value), 2);
  EXPECT_TRUE(cashShift.Untouched() && commonShift.Untouched() && pay.Untouched() &&
              check.Untouched() && print.Untouched());

  EXPECT_TRUE(host.Calls().empty()) << "no default asks anything of the host";
}

}  // namespace
