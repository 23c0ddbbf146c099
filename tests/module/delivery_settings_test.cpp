// The delivery object's settings, read once by Initialize, as the host sees their effect: in the
// void command it sends, in whether a delivered order is voided, and in the log.
#include <filesystem>
#include <fstream>
#include <map>

#include "BoundaryHost.h"
#include "HostAnswer.h"

namespace boundary {
namespace {

const std::string kOpenOrder =
    hostsim::HostAnswer::OpenOrder(
        "<Order guid=\"G1\" version=\"2\" finished=\"0\" totalPieces=\"1\">"
        "<Session line_guid=\"S1\"><Dish code=\"5\" quantity=\"1\"/></Session></Order>")
        .Text();

struct SettingsCase {
  const char* name;
  std::map<std::int32_t, std::int32_t> intParams;  // integer parameters 2 to 4
  std::int32_t reason;
  std::int32_t station;
  bool voidsOnLoad;
};
std::ostream& operator<<(std::ostream& out, const SettingsCase& c) {
  return out << "\"" << c.name << "\"";
}

class DeliverySettings : public BoundaryTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(DeliverySettings, ShowInTheVoidCommand) {
  const SettingsCase& c = GetParam();
  for (const auto& [index, value] : c.intParams) host.intParams[index] = value;
  xml.Script("GetOrder", kOpenOrder);
  Delivery d = Open();

  // A delivered order is voided only in the delete-on-load mode, right after the order query.
  const HttpAnswer got = Get(d.http(), "/zolo_getorder/A1.xml");
  EXPECT_EQ(got.status, 200);
  std::vector<std::string> expected = {GetOrderRequest("A1")};
  if (c.voidsOnLoad) expected.push_back(VoidOrderRequest("A1", c.reason, c.station));
  EXPECT_EQ(Requests(), expected);

  // A DELETE always sends the void, with the configured reason and station.
  const HttpAnswer deleted = Get2(d.http2(), RequestDocument("/zolo_getorder/B2.xml", "DELETE"));
  EXPECT_EQ(Requests().back(), VoidOrderRequest("B2", c.reason, c.station));
}

INSTANTIATE_TEST_SUITE_P(Table, DeliverySettings,
                         ::testing::Values(SettingsCase{"Defaults", {}, 0, -1, false},
                                           SettingsCase{"Station0", {{4, 0}}, 0, -1, false},
                                           SettingsCase{"Station7", {{4, 7}}, 0, 7, false},
                                           SettingsCase{
                                               "Reason3Station15", {{3, 3}, {4, 15}}, 3, 15, false},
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

// A negative level writes no line at all, not even the level-0 ones of a delivered order.
TEST_F(DeliveryLog, NegativeLevelWritesNothing) {
  UseLog(-1, false);
  xml.Script("GetOrder", kOpenOrder);
  {
    Delivery d = Open();
    EXPECT_EQ(Get(d.http(), "/zolo_getorder/A1.xml").status, 200);
  }  // the object's end stops its log thread, which writes what it holds first
  EXPECT_FALSE(std::filesystem::exists(LogPath())) << LogText();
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

namespace boundary {
namespace {

using DeliveryInit = BoundaryTest;

TEST_F(DeliveryInit, ReadsTheGateThenItsSettingsInOrder) {
  Delivery d = Open();
  EXPECT_EQ(host.Calls(),
            (std::vector<std::string>{"ReadIntSysParam 0 #SYS#CheckDBVersion",
                                      "ReadIntSysParam 0 #SYS#TestMode", "ReadStrParam 0",
                                      "ReadIntParam 1", "ReadIntParam 2",
                                      "ReadIntParam 3", "ReadIntParam 4"}));
}

// The log name is read by the text protocol: a name longer than the first buffer of 256 bytes
// is read again whole, then cut to 255 bytes as the log file's name.
TEST_F(DeliveryInit, LongLogNameIsReadAgainAndCutTo255) {
  const std::string dir = LogPath().parent_path().string() + "/";
  ASSERT_LT(dir.size(), 200u);
  for (const std::size_t length : {256u, 257u}) {
    // A letter of its own for each length, so that the two cut names differ.
    const std::string name = dir + std::string(length - dir.size(), length == 256u ? 'n' : 'm');
    host.strParams[0] = name;
    host.ClearCalls();
    Delivery d = Open(static_cast<std::int32_t>(length));
    EXPECT_EQ(host.TextCapacities(), (length == 256u ? std::vector<std::int32_t>{256}
                                                     : std::vector<std::int32_t>{256, 257}));
    d = Delivery();
    std::ifstream cut(name.substr(0, 255));
    std::string first;
    std::getline(cut, first);
    EXPECT_NE(first.find(". Interface initialized ver 13"), std::string::npos) << length;
  }
}

// A host that finds the long name the first time but not the second: the default, no log name.
TEST_F(DeliveryInit, SecondTextReadRefusedGivesTheDefault) {
  const std::string dir = LogPath().parent_path().string() + "/";
  host.strParams[0] = dir + std::string(300 - dir.size(), 'r');
  host.refuseSecondTextRead = true;
  Delivery d = Open();
  EXPECT_EQ(host.TextCapacities(), (std::vector<std::int32_t>{256, 300}));
  d = Delivery();
  EXPECT_TRUE(std::filesystem::is_empty(LogPath().parent_path()));
}

}  // namespace
}  // namespace boundary
