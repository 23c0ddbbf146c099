// Properties of host objects: property paths, the single-value reads and the text reads.
#include <cstdint>
#include <string>
#include <vector>

#include "ReferInt.h"
#include "ServicesFixture.h"

namespace services_test {
namespace {

using Calls = std::vector<std::string>;

// order.Table -> table, table.Hall -> hall; hall carries one value of each kind.
class PropertiesTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    order.objProps["Table"] = &table;
    table.objProps["Hall"] = &hall;
    hall.intProps["Seats"] = 40;
    hall.intProps["Balance"] = -5;
    hall.int64Props["Revenue"] = 1234567890123;
    hall.strProps["Title"] = "Blue hall";
  }

  hostsim::PropObject& order = host.objects.NewObject("order");
  hostsim::PropObject& table = host.objects.NewObject("table");
  hostsim::PropObject& hall = host.objects.NewObject("hall");
};

struct PathCase {
  const char* name;
  std::int32_t expected;
  Calls calls;
};

TEST_F(PropertiesTest, IntegerPathIsResolvedObjectByObject) {
  const PathCase cases[] = {
      {"Table.Hall.Seats",
       40,
       {"ReadObjProp order Table", "ReadObjProp table Hall", "ReadObjProp hall Seats"}},
      // A negative integer comes back whole from the low 32 bits of the cell.
      {"Table.Hall.Balance",
       -5,
       {"ReadObjProp order Table", "ReadObjProp table Hall", "ReadObjProp hall Balance"}},
      // A missing first part ends the walk after that one call.
      {"Waiter.Hall.Seats", -1, {"ReadObjProp order Waiter"}},
      {"Table.Floor.Seats", -1, {"ReadObjProp order Table", "ReadObjProp table Floor"}},
      // A trailing full stop leaves an empty last name, which is still read.
      {"Table.Hall.",
       -1,
       {"ReadObjProp order Table", "ReadObjProp table Hall", "ReadObjProp hall "}},
      {"Seats", -1, {"ReadObjProp order Seats"}},
  };
  for (const PathCase& c : cases) {
    host.ClearCalls();
    EXPECT_EQ(module.GetIntProperty(order.Handle(), c.name, -1), c.expected) << c.name;
    EXPECT_EQ(host.Calls(), c.calls) << c.name;
  }
}

TEST_F(PropertiesTest, FindObjectForPropLeavesTheLastPart) {
  std::string name = "Table.Hall.Seats";
  EXPECT_EQ(module.FindObjectForProp(order.Handle(), name), hall.Handle());
  EXPECT_EQ(name, "Seats");

  name = "Table.Hall.";
  EXPECT_EQ(module.FindObjectForProp(order.Handle(), name), hall.Handle());
  EXPECT_EQ(name, "");

  name = "Seats";
  host.ClearCalls();
  EXPECT_EQ(module.FindObjectForProp(order.Handle(), name), order.Handle());
  EXPECT_EQ(name, "Seats");
  EXPECT_EQ(host.Calls(), Calls{});

  name = "Waiter.Hall.Seats";
  EXPECT_EQ(module.FindObjectForProp(order.Handle(), name), nullptr);
}

TEST_F(PropertiesTest, EachReadUsesItsSlotOnTheObjectReached) {
  const Calls path = {"ReadObjProp order Table", "ReadObjProp table Hall"};
  auto withLast = [&](const std::string& last) {
    Calls calls = path;
    calls.push_back(last);
    return calls;
  };

  host.ClearCalls();
  EXPECT_EQ(module.GetObjProperty(order.Handle(), "Table.Hall", nullptr), hall.Handle());
  EXPECT_EQ(host.Calls(), Calls({"ReadObjProp order Table", "ReadObjProp table Hall"}));

  host.ClearCalls();
  EXPECT_EQ(module.GetInt64Property(order.Handle(), "Table.Hall.Revenue", -1), 1234567890123);
  EXPECT_EQ(host.Calls(), withLast("ReadInt64Prop hall Revenue"));

  host.ClearCalls();
  EXPECT_EQ(module.GetStringProperty(order.Handle(), "Table.Hall.Title", "none"), "Blue hall");
  EXPECT_EQ(host.Calls(), withLast("ReadStrProp hall Title"));
}

TEST_F(PropertiesTest, MissingValuesGiveTheDefault) {
  int marker = 0;
  EXPECT_EQ(module.GetObjProperty(order.Handle(), "Table.Waiter", &marker), &marker);
  EXPECT_EQ(module.GetInt64Property(order.Handle(), "Table.Hall.Seats", -7), -7);
  EXPECT_EQ(module.GetStringProperty(order.Handle(), "Table.Hall.Seats", "none"), "none");
  EXPECT_EQ(module.GetStringAttribute(hall.Handle(), "Seats", "none"), "none");
}

TEST_F(PropertiesTest, NullObjectGivesTheDefaultWithoutAHostCall) {
  int marker = 0;
  EXPECT_EQ(module.GetObjProperty(nullptr, "Table.Hall", &marker), &marker);
  EXPECT_EQ(module.GetIntProperty(static_cast<void*>(nullptr), "Seats", 3), 3);
  EXPECT_EQ(module.GetInt64Property(nullptr, "Revenue", 4), 4);
  EXPECT_EQ(module.GetStringProperty(nullptr, "Title", "none"), "none");
  EXPECT_EQ(module.GetStringAttribute(nullptr, "Title", "none"), "none");
  EXPECT_EQ(host.Calls(), Calls{});
}

TEST_F(PropertiesTest, StringAttributeReadsTheWholeNameOnTheObjectItself) {
  order.strProps["Table.Hall.Title"] = "literal";
  EXPECT_EQ(module.GetStringAttribute(order.Handle(), "Table.Hall.Title", "none"), "literal");
  EXPECT_EQ(host.Calls(), Calls{"ReadStrProp order Table.Hall.Title"});
}

TEST_F(PropertiesTest, TextReadTakesASecondCallOnlyBeyond1024Bytes) {
  struct Case {
    std::size_t length;
    std::vector<std::int32_t> capacities;
  };
  const Case cases[] = {{0, {1024}}, {1024, {1024}}, {1025, {1024, 1025}}, {5000, {1024, 5000}}};
  for (const Case& c : cases) {
    std::string text(c.length, 'a');
    if (!text.empty()) text.back() = 'z';  // so a value cut short shows
    hall.strProps["Note"] = text;
    host.ClearCalls();
    EXPECT_EQ(module.GetStringAttribute(hall.Handle(), "Note", "none"), text) << c.length;
    EXPECT_EQ(host.TextCapacities(), c.capacities) << c.length;
  }
}

TEST_F(PropertiesTest, TextRefusedOnTheSecondCallGivesTheDefault) {
  hall.strProps["Note"] = std::string(1025, 'a');
  host.refuseSecondTextRead = true;
  EXPECT_EQ(module.GetStringProperty(order.Handle(), "Table.Hall.Note", "none"), "none");
  EXPECT_EQ(host.TextCapacities(), (std::vector<std::int32_t>{1024, 1025}));
}

TEST_F(PropertiesTest, GetObjInterfaceHandsOverTheHostsAnswer) {
  hostsim::RefItem& item = host.objects.NewItem("item");
  order.intf = item.Referent();

  void* out = nullptr;
  EXPECT_TRUE(module.GetObjInterface(order.Handle(), qp6::IID_IReferentItem, &out));
  EXPECT_EQ(out, item.Referent());
  EXPECT_EQ(item.refs.Value(), 2) << "the caller owns the reference handed out";
  item.Release();

  out = &out;
  EXPECT_FALSE(module.GetObjInterface(order.Handle(), qp6::IID_IClassifierItem, &out));
  EXPECT_EQ(out, nullptr) << "left as the host set it";
  EXPECT_EQ(host.Calls(), Calls({"QueryObjIntf order", "QueryObjIntf order"}));
}

TEST_F(PropertiesTest, ReferentItemPropertyIsReadWithoutPathResolution) {
  hostsim::RefItem& item = host.objects.NewItem("item");
  item.intProps["Status"] = 3;
  item.intProps["Table.Hall"] = 9;
  EXPECT_EQ(module.GetIntProperty(item.Referent(), "Status", -1), 3);
  EXPECT_EQ(module.GetIntProperty(item.Referent(), "Table.Hall", -1), 9);
  EXPECT_EQ(module.GetIntProperty(item.Referent(), "Missing", -1), -1);
  EXPECT_EQ(host.Calls(), Calls{});
}

}  // namespace
}  // namespace services_test
