// What a request leaves of COM on the host's thread: the handlers prepare the thread once per
// step that reads XML (getHTTPContent2 for its request document, every order query for itself),
// never once per document, and never undo it, so the thread's count is raised by exactly that.
// A thread already in the multi-threaded apartment stays there, its count as it was.
#include <objbase.h>
#include <windows.h>

#include <thread>

#include "../BoundaryHost.h"
#include "Apartment.h"
#include "HostAnswer.h"

namespace boundary {
namespace {

// How many times the calling thread has COM initialised in that kind of apartment, found by
// undoing each: a probe that finds COM not yet initialised gets S_OK. The thread keeps none of
// them afterwards.
int ComInitialisations(DWORD apartment = COINIT_APARTMENTTHREADED) {
  for (int count = 0; count < 64; ++count) {
    const HRESULT probe = CoInitializeEx(nullptr, apartment);
    if (SUCCEEDED(probe)) CoUninitialize();
    if (probe == S_OK) return count;
    if (probe != S_FALSE) return -1;  // another apartment: not counted this way
    CoUninitialize();
  }
  return -1;
}

// Whether the calling thread is in the multi-threaded apartment; its count stays as it was.
bool InMultithreadedApartment() {
  const HRESULT probe = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  if (SUCCEEDED(probe)) CoUninitialize();
  return probe == S_FALSE;
}

struct ThreadCase {
  const char* name;
  bool second;  // through getHTTPContent2
  const char* method;
  const char* url;
  int expected;
};

std::ostream& operator<<(std::ostream& out, const ThreadCase& c) { return out << c.name; }

class DeliveryComThread : public BoundaryTest, public ::testing::WithParamInterface<ThreadCase> {
 protected:
  void SetUp() override {
    BoundaryTest::SetUp();
    xml.Script("GetOrder",
               hostsim::HostAnswer::OpenOrder("<Order guid=\"G\" version=\"1\" finished=\"0\">"
                                              "<Session line_guid=\"L\"/></Order>")
                   .Text());
    xml.Script("VoidOrder", hostsim::HostAnswer::Ok().Text());
  }

  // The case's request on the calling thread; its status.
  static std::int32_t Request(const Delivery& d, const ThreadCase& c) {
    return c.second ? Get2(d.http2(), RequestDocument(c.url, c.method)).status
                    : Get(d.http(), c.url).status;
  }
};

TEST_P(DeliveryComThread, RaisesTheHostThreadsCountOncePerStepThatReadsXml) {
  const ThreadCase& c = GetParam();
  Delivery d = Open();
  int before = -2;
  int after = -2;
  std::int32_t status = 0;
  // A thread of the host's that has not used COM before.
  std::thread hostThread([&] {
    before = ComInitialisations();
    status = Request(d, c);
    after = ComInitialisations();
  });
  hostThread.join();
  EXPECT_EQ(before, 0);
  EXPECT_EQ(after, c.expected) << "status " << status;
}

// A host thread already in the multi-threaded apartment refuses the module's single-threaded
// initialisation; the module leaves the thread there, its count as the host made it.
TEST_P(DeliveryComThread, LeavesAThreadInTheMultithreadedApartmentAsItWas) {
  const ThreadCase& c = GetParam();
  Delivery d = Open();
  bool before = false;
  int after = -2;
  hostsim::os::RunOnThreadIn(hostsim::os::Apartment::MultiThreaded, [&] {
    before = InMultithreadedApartment();
    Request(d, c);
    after = ComInitialisations(COINIT_MULTITHREADED);
    // Given back, so that the thread ends with the initialisation its creator undoes.
    for (int i = 0; i < after; ++i)
      static_cast<void>(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
  });
  EXPECT_TRUE(before);
  EXPECT_EQ(after, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, DeliveryComThread,
    ::testing::Values(
        ThreadCase{"GetThroughGetHTTPContent", false, "", "/zolo_getorder/1.xml", 1},
        ThreadCase{"GetThroughGetHTTPContent2", true, "GET", "/zolo_getorder/1.xml", 2},
        ThreadCase{"DeleteThroughGetHTTPContent2", true, "DELETE", "/zolo_getorder/1.xml", 1},
        ThreadCase{"UnsuitableUrl", false, "", "/elsewhere/1.xml", 0}),
    CaseName<ThreadCase>);

}  // namespace
}  // namespace boundary
