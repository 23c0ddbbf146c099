// The host's HTTP threads may come to the module without COM, in a single-threaded apartment, or
// already in the multi-threaded one, where the module's own single-threaded initialisation is
// refused. Every request is answered alike from each. Outside Windows the three are plain
// threads.
#include <string>
#include <vector>

#include "Apartment.h"
#include "BoundaryHost.h"
#include "HostAnswer.h"

namespace boundary {
namespace {

using hostsim::os::Apartment;

enum class Route { GetHttpContent, GetHttpContent2 };

struct RequestCase {
  const char* name;
  Route route;
  const char* method;  // through getHTTPContent2
  std::int32_t status;
  const char* command;  // the one command the host receives
};
std::ostream& operator<<(std::ostream& out, const RequestCase& c) { return out << c.name; }

// The host's status before the call: a DELETE leaves it as it was.
constexpr std::int32_t kHostsStatus = 777;

struct Served {
  HttpAnswer answer;
  std::vector<std::string> commands;
};

class DeliveryApartments : public BoundaryTest, public ::testing::WithParamInterface<RequestCase> {
 protected:
  void SetUp() override {
    BoundaryTest::SetUp();
    xml.Script("GetOrder", hostsim::HostAnswer::OpenOrder(
                               "<Order guid=\"G\" version=\"1\" finished=\"0\">"
                               "<Session line_guid=\"L\"><Dish quantity=\"2\"/></Session>"
                               "</Order>")
                               .Text());
    xml.Script("VoidOrder", hostsim::HostAnswer::Ok().Text());
  }

  // The request made from a new thread of that kind, and the commands it sent the host.
  Served Request(const Delivery& d, const RequestCase& c, Apartment apartment) {
    const std::size_t before = Requests().size();
    Served served;
    hostsim::os::RunOnThreadIn(apartment, [&] {
      served.answer =
          c.route == Route::GetHttpContent
              ? Get(d.http(), "/zolo_getorder/7.xml", kHostsStatus)
              : Get2(d.http2(), RequestDocument("/zolo_getorder/7.xml", c.method), kHostsStatus);
    });
    const std::vector<std::string> all = Requests();
    served.commands.assign(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    return served;
  }
};

TEST_P(DeliveryApartments, EveryKindOfThreadIsAnsweredAlike) {
  const RequestCase& c = GetParam();
  const std::string expectedCommand =
      std::string(c.command) == "GetOrder" ? GetOrderRequest("7") : VoidOrderRequest("7", 0, -1);
  const Delivery d = Open();
  const Served plain = Request(d, c, Apartment::None);
  EXPECT_EQ(plain.answer.status, c.status);
  EXPECT_EQ(plain.commands, std::vector<std::string>{expectedCommand});
  if (c.status == 200) {
    EXPECT_TRUE(LedByTheBodyDeclaration(plain.answer.body));
    EXPECT_NE(plain.answer.body.find("<Dish quantity=\"2\"/>"), std::string::npos)
        << plain.answer.body;
  } else {
    EXPECT_TRUE(plain.answer.calls.empty());
  }
  for (const Apartment apartment : hostsim::os::kEveryApartment) {
    SCOPED_TRACE(hostsim::os::ApartmentName(apartment));
    const Served served = Request(d, c, apartment);
    EXPECT_EQ(served.answer.status, plain.answer.status);
    EXPECT_EQ(served.answer.body, plain.answer.body);
    EXPECT_EQ(served.answer.calls, plain.answer.calls);
    EXPECT_EQ(served.commands, plain.commands);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Requests, DeliveryApartments,
    ::testing::Values(
        RequestCase{"GetThroughGetHTTPContent", Route::GetHttpContent, "", 200, "GetOrder"},
        RequestCase{"GetThroughGetHTTPContent2", Route::GetHttpContent2, "GET", 200, "GetOrder"},
        RequestCase{"DeleteThroughGetHTTPContent2", Route::GetHttpContent2, "DELETE", kHostsStatus,
                    "VoidOrder"}),
    CaseName<RequestCase>);

}  // namespace
}  // namespace boundary
