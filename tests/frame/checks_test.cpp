// The content of checks: the lines of check entries and the payment bindings of current lines.
#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "ServicesFixture.h"

namespace services_test {
namespace {

using Calls = std::vector<std::string>;

std::string LabelIn(const hostsim::HostObjects& objects, void* handle) {
  if (handle == nullptr) return "null";
  const hostsim::PropObject* object = objects.Find(handle);
  return object != nullptr ? object->label : "?";
}

// Records each line callback as "line@session" and the Param it came with.
struct LineRecorder {
  const hostsim::HostObjects& objects;
  std::vector<std::string> visits;
  std::vector<void*> params;

  static void Visit(void* self, void* obj, void* param, void* session) {
    auto* recorder = static_cast<LineRecorder*>(self);
    recorder->visits.push_back(LabelIn(recorder->objects, obj) + "@" +
                               LabelIn(recorder->objects, session));
    recorder->params.push_back(param);
  }
  tEnumCheckItemCallbackEx Callback() { return {&Visit, this}; }
};

// sessions: [S1, empty, S2, S3]. S1.Lines = [a (RefColNum 3), b (RefColNum 4)]; S2 has no
// Lines; S3.Lines = [c (no RefColNum), d (RefColNum 3)].
class CheckItemsTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    sessions.items = {&s1, nullptr, &s2, &s3};
    s1.objProps["Lines"] = &lines1;
    s3.objProps["Lines"] = &lines3;
    lines1.items = {&a, &b};
    lines3.items = {&c, &d};
    a.intProps["RefColNum"] = 3;
    b.intProps["RefColNum"] = 4;
    d.intProps["RefColNum"] = 3;
  }

  hostsim::PropObject& New(const char* label) { return host.objects.NewObject(label); }

  hostsim::PropObject& sessions = New("sessions");
  hostsim::PropObject& s1 = New("S1");
  hostsim::PropObject& s2 = New("S2");
  hostsim::PropObject& s3 = New("S3");
  hostsim::PropObject& lines1 = New("lines1");
  hostsim::PropObject& lines3 = New("lines3");
  hostsim::PropObject& a = New("a");
  hostsim::PropObject& b = New("b");
  hostsim::PropObject& c = New("c");
  hostsim::PropObject& d = New("d");
};

TEST_F(CheckItemsTest, ColumnZeroReportsEveryLineOfEveryEntry) {
  LineRecorder recorder{host.objects, {}, {}};
  int param = 0;
  module.EnumCheckItems(sessions.Handle(), 0, recorder.Callback(), &param);
  EXPECT_EQ(recorder.visits, Calls({"a@S1", "b@S1", "c@S3", "d@S3"}));
  EXPECT_EQ(recorder.params, std::vector<void*>(4, &param));

  const Calls calls = host.Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "ListCount sessions"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "ReadObjProp a RefColNum"), 0)
      << "column 0 reads no column";
}

TEST_F(CheckItemsTest, ColumnNumberSkipsOtherAndUnreadableColumns) {
  LineRecorder recorder{host.objects, {}, {}};
  module.EnumCheckItems(sessions.Handle(), 3, recorder.Callback(), nullptr);
  EXPECT_EQ(recorder.visits, Calls({"a@S1", "d@S3"}));
}

// Records each binding callback as "binding/line", and the count of the check at that moment.
struct BindingRecorder {
  hostsim::PrintCheck& check;
  std::vector<std::string> visits;
  std::vector<void*> params;
  std::vector<std::int32_t> checkRefs;
  std::size_t throwAt = SIZE_MAX;

  static void Visit(void* self, iPayBinding* binding, iCheckCurrLine* line, void* param) {
    auto* recorder = static_cast<BindingRecorder*>(self);
    recorder->visits.push_back(static_cast<hostsim::PayBinding*>(binding)->label + "/" +
                               static_cast<hostsim::CurrLine*>(line)->label);
    recorder->params.push_back(param);
    recorder->checkRefs.push_back(recorder->check.refs.Value());
    if (recorder->visits.size() == recorder->throwAt) throw std::runtime_error("callback failed");
  }
  tEnumPayBindingCallback Callback() { return {&Visit, this}; }
};

// check: lines [L0 (b0, b1), L1 (none), empty, L2 (b2)].
class PayBindingsTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    check.lines = {&l0, &l1, nullptr, &l2};
    l0.bindings = {&b0, &b1};
    l2.bindings = {&b2};
  }

  hostsim::PrintCheck& check = host.objects.NewPrintCheck("check");
  hostsim::CurrLine& l0 = host.objects.NewCurrLine("L0");
  hostsim::CurrLine& l1 = host.objects.NewCurrLine("L1");
  hostsim::CurrLine& l2 = host.objects.NewCurrLine("L2");
  hostsim::PayBinding& b0 = host.objects.NewPayBinding("b0");
  hostsim::PayBinding& b1 = host.objects.NewPayBinding("b1");
  hostsim::PayBinding& b2 = host.objects.NewPayBinding("b2");
};

TEST_F(PayBindingsTest, VisitsEveryBindingInOrder) {
  BindingRecorder recorder{check, {}, {}, {}};
  int param = 0;
  module.EnumPayBindings(&check, recorder.Callback(), &param);
  EXPECT_EQ(recorder.visits, Calls({"b0/L0", "b1/L0", "b2/L2"}));
  EXPECT_EQ(recorder.params, std::vector<void*>(3, &param));
  EXPECT_EQ(recorder.checkRefs, std::vector<std::int32_t>(3, 2))
      << "the enumeration holds its own reference to the check";
}

TEST_F(PayBindingsTest, ReferencesAreReleasedWhenTheCallbackFails) {
  BindingRecorder recorder{check, {}, {}, {}};
  recorder.throwAt = 2;
  EXPECT_THROW(module.EnumPayBindings(&check, recorder.Callback(), nullptr), std::runtime_error);
  EXPECT_EQ(recorder.visits, Calls({"b0/L0", "b1/L0"}));
  // The fixture checks that the check, L0 and b1 got their references back.
}

}  // namespace
}  // namespace services_test
