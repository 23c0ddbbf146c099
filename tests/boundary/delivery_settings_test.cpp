// The delivery object's settings, read once by Initialize, as the host sees their effect: in the
// void command it sends, in whether a delivered order is voided, and in the log.
#include <map>

#include "BoundaryHost.h"

namespace boundary {
namespace {

constexpr char kOpenOrder[] =
    "<QP6QueryResult Status=\"Ok\"><Order guid=\"G1\" version=\"2\" finished=\"0\" totalPieces=\"1\">"
    "<Session line_guid=\"S1\"><Dish code=\"5\" quantity=\"1\"/></Session></Order></QP6QueryResult>";

struct SettingsCase {
  const char* name;
  std::map<std::int32_t, std::int32_t> intParams;  // integer parameters 2 to 4
  std::int32_t reason;
  std::int32_t station;
  bool voidsOnLoad;
};

class DeliverySettings : public BoundaryTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(DeliverySettings, ShowInTheVoidCommand) {
  const SettingsCase& c = GetParam();
  for (const auto& [index, value] : c.intParams) host.intParams[index] = value;
  xml.Script("GetOrder", kOpenOrder);
  Delivery d = Open();

  // A delivered order is voided only in the delete-on-load mode, right after the order query.
  const HttpAnswer got = Get(d.http.get(), "/zolo_getorder/A1.xml");
  EXPECT_EQ(got.status, 200);
  std::vector<std::string> expected = {GetOrderRequest("A1")};
  if (c.voidsOnLoad) expected.push_back(VoidOrderRequest("A1", c.reason, c.station));
  EXPECT_EQ(Requests(), expected);

  // A DELETE always sends the void, with the configured reason and station.
  const HttpAnswer deleted = Get2(d.http2.get(), RequestDocument("/zolo_getorder/B2.xml", "DELETE"));
  EXPECT_EQ(Requests().back(), VoidOrderRequest("B2", c.reason, c.station));
}

INSTANTIATE_TEST_SUITE_P(
    Table, DeliverySettings,
    ::testing::Values(SettingsCase{"Defaults", {}, 0, -1, false},
                      SettingsCase{"Station0", {{4, 0}}, 0, -1, false},
                      SettingsCase{"Station7", {{4, 7}}, 0, 7, false},
                      SettingsCase{"Reason3Station15", {{3, 3}, {4, 15}}, 3, 15, false},
                      SettingsCase{"NegativeReason", {{3, -4}}, -4, -1, false},
                      SettingsCase{"DeletionMode1", {{2, 1}}, 0, -1, true},
                      SettingsCase{"DeletionMode257", {{2, 257}}, 0, -1, true},
                      SettingsCase{"DeletionMode0", {{2, 0}}, 0, -1, false},
                      SettingsCase{"DeletionMode2", {{2, 2}}, 0, -1, false}),
    CaseName<SettingsCase>);

using DeliveryLog = BoundaryTest;

constexpr char kFirstLine[] = ". Interface initialized ver 13, log level ";

TEST_F(DeliveryLog, FirstLineCarriesVersionLevelAndStamp) {
  UseLog(2, false);
  Delivery d = Open();
  ASSERT_TRUE(WaitForLog(kFirstLine)) << LogText();
  // The first line of the file, exactly: a stamp, then the message.
  const std::string first = LogLines().at(0);
  ASSERT_EQ(first.size(), 23 + std::string(kFirstLine).size() + 1) << first;
  EXPECT_TRUE(IsStamp(first.substr(0, 23))) << first;
  EXPECT_EQ(first.substr(23), std::string(kFirstLine) + "2");

  // The destructor's line is the object's last.
  d = Delivery();
  EXPECT_TRUE(WaitForLog(" Destroy"));
  std::string why;
  EXPECT_TRUE(InOrder(LogText(), {kFirstLine + std::string("2"), " Destroy"}, &why)) << why;
}

TEST_F(DeliveryLog, LevelDefaultsToZero) {
  host.strParams[0] = LogPath().string();
  Delivery d = Open();
  ASSERT_TRUE(WaitForLog(kFirstLine)) << LogText();
  EXPECT_EQ(LogLines().at(0).substr(23), kFirstLine + std::string("0"));
}

// In test mode the line has reached the error service when the object is handed out.
TEST_F(DeliveryLog, TestModeWritesOnTheCallersThread) {
  host.strParams[0] = LogPath().string();
  host.intSysParams["#SYS#TestMode"] = 5;
  Delivery d = Open();
  EXPECT_NE(LogText().find(kFirstLine + std::string("0")), std::string::npos) << LogText();
}

}  // namespace
}  // namespace boundary
