// System parameters and an object's own parameters: one call for integers, the text-read
// protocol (a first buffer of 256 bytes, a second of the reported size) for texts.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "HostedFrame.h"
#include "Ref.h"
#include "frame/TextRead.h"
#include "frame/intfcom.h"

namespace {

using frame::tInterfaceCommon;

// Reads parameters through the static system calls and through an object's own calls, with a
// scripted host giving or withholding the values. Text reads run from a table that lists the
// buffer sizes the host must see, and two further tests call ReadHostText directly with a host
// that reports impossible sizes. Integer reads are checked by the host's call list. Where the host
// gives no value, the caller's default comes back.
const std::string kDefault = "fallback";

struct TextCase {
  const char* name;
  std::optional<std::string> value;  // nullopt: the host does not know the parameter
  bool refuseSecondRead;
  // One entry for a value that fits or is unknown. A value of 257 bytes gives 256 and then 257,
  // the size reported by the first call.
  std::vector<std::int32_t> capacities;  // of the host calls, in order
  std::string result;
};
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class TextRead : public frametest::HostedFrame, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextRead, SystemAndOwnTextParametersFollowTheProtocol) {
  const TextCase& c = GetParam();
  if (c.value) {
    host.strSysParams["#SYS#Text"] = *c.value;
    host.strParams[0] = *c.value;
  }
  host.refuseSecondTextRead = c.refuseSecondRead;

  EXPECT_EQ(tInterfaceCommon::GetStrSysParameter(0, "#SYS#Text", kDefault), c.result);
  EXPECT_EQ(host.TextCapacities(), c.capacities);

  host.ClearCalls();
  const auto object = qp6::Ref<tInterfaceCommon>::Share(new tInterfaceCommon(1));
  EXPECT_EQ(object->GetStrParameter(0, kDefault), c.result);
  EXPECT_EQ(host.TextCapacities(), c.capacities);
}

INSTANTIATE_TEST_SUITE_P(
    Protocol, TextRead,
    ::testing::Values(
        TextCase{"FitsTheFirstBuffer", std::string(256, 'a'), false, {256}, std::string(256, 'a')},
        TextCase{
            "NeedsASecondBuffer", std::string(257, 'b'), false, {256, 257}, std::string(257, 'b')},
        TextCase{"EmptyValue", std::string(), false, {256}, std::string()},
        TextCase{"Unknown", std::nullopt, false, {256}, kDefault},
        TextCase{"SecondReadRefused", std::string(300, 'c'), true, {256, 300}, kDefault}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(TextReadProtocol, KeepsWithinTheSecondBufferWhateverSizeTheHostReports) {
  int calls = 0;
  // Starts with 4 bytes. The host reports 6, so the second buffer has 6, and the later claim of
  // 1000 must be cut to those 6 or the read would run past the buffer.
  const std::string text = frame::ReadHostText(4, "", [&](char* buffer, std::int32_t* size) {
    ++calls;
    if (calls == 1) {
      *size = 6;  // does not fit: the module asks again with 6 bytes
    } else {
      std::memcpy(buffer, "abcdef", 6);
      *size = 1000;  // a host that claims more than the buffer holds
    }
    return qp6True;
  });
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(text, "abcdef");
}

TEST(TextReadProtocol, ANegativeReportedSizeGivesEmptyText) {
  const std::string text = frame::ReadHostText(4, "d", [](char*, std::int32_t* size) {
    *size = -5;
    // The host reports success, so the result is an empty text and not the default "d".
    return qp6True;
  });
  EXPECT_EQ(text, "");
}

class Parameters : public frametest::HostedFrame {};

TEST_F(Parameters, IntegerReadsGiveTheHostsValueOrTheDefault) {
  host.intSysParams["#SYS#CheckDBVersion"] = 89;
  host.intParams[3] = -4;
  const auto object = qp6::Ref<tInterfaceCommon>::Share(new tInterfaceCommon(1));

  EXPECT_EQ(tInterfaceCommon::GetIntSysParameter(5, "#SYS#CheckDBVersion", 0), 89);
  EXPECT_EQ(tInterfaceCommon::GetIntSysParameter(0, "#SYS#Missing", 17), 17);
  EXPECT_EQ(object->GetIntParameter(3, 0), -4);
  EXPECT_EQ(object->GetIntParameter(4, 11), 11);

  // CashID and the name reach the host unchanged, one call per read.
  EXPECT_EQ(host.Calls(), (std::vector<std::string>{"ReadIntSysParam 5 #SYS#CheckDBVersion",
                                                    "ReadIntSysParam 0 #SYS#Missing",
                                                    "ReadIntParam 3", "ReadIntParam 4"}));
}

TEST_F(Parameters, OwnParametersNameTheObjectsCommonInterface) {
  host.intParams[1] = 1;
  host.strParams[0] = "x";
  const auto object = qp6::Ref<tInterfaceCommon>::Share(new tInterfaceCommon(1));
  object->GetIntParameter(1, 0);
  object->GetStrParameter(0, "");

  const std::vector<iQP6CommonInterface*> callers = host.ParamCallers();
  ASSERT_EQ(callers.size(), 2u);
  EXPECT_EQ(callers[0], object->CommonInterface());
  EXPECT_EQ(callers[1], object->CommonInterface());
}

TEST(ParametersWithoutHost, GiveTheDefaultsBeforeAnyHostIsStored) {
  // This test has no fixture to set the state up, so it clears the application object itself and
  // does not depend on which tests ran before.
  frame::SetHostApplication(nullptr);
  EXPECT_EQ(tInterfaceCommon::GetIntSysParameter(0, "#SYS#TestMode", 7), 7);
  EXPECT_EQ(tInterfaceCommon::GetStrSysParameter(0, "#SYS#MidServVersion", "d"), "d");
}

}  // namespace
