// The host's HTTP server calls one delivery object from many threads at once.
#include <string>
#include <thread>

#include "BoundaryHost.h"
#include "HostAnswer.h"

namespace boundary {
namespace {

using DeliveryThreads = BoundaryTest;

// Built by appending: GCC 12 at -O2 warns of a false overlap in "T" + std::to_string(t).
std::string ThreadOrderId(int t) { return std::string("T").append(std::to_string(t)); }

TEST_F(DeliveryThreads, EightThreadsEachGetTheirOwnOrder) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 25;
  UseLog(2, false);
  for (int t = 0; t < kThreads; ++t) {
    const std::string id = ThreadOrderId(t);
    // The key holds the id between its quotes, and the scripted answer repeats that id in guid and
    // line_guid, so an order that reaches the wrong thread shows in its body.
    xml.Script("value=\"" + id + "\"",
               hostsim::HostAnswer::OpenOrder("<Order guid=\"G-" + id +
                                              "\" version=\"1\" finished=\"0\"><Session "
                                              "line_guid=\"L-" +
                                              id + "\"/></Order>")
                   .Text());
  }
  Delivery d = Open();

  // Sized before any thread starts, so the outer vector never moves. Each thread appends only to
  // its own element, which is why no lock is needed.
  std::vector<std::vector<HttpAnswer>> answers(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop goes on changing it; the rest is captured by
    // reference and outlives the threads, which are joined below.
    threads.emplace_back([&, t] {
      const std::string url = "/zolo_getorder/T" + std::to_string(t) + ".xml";
      for (int r = 0; r < kRounds; ++r)
        answers[static_cast<std::size_t>(t)].push_back(Get(d.http(), url));
    });
  }
  for (std::thread& thread : threads) thread.join();

  for (int t = 0; t < kThreads; ++t) {
    const std::string id = ThreadOrderId(t);
    for (const HttpAnswer& a : answers[static_cast<std::size_t>(t)]) {
      EXPECT_EQ(a.status, 200) << id;
      // The scripted order also has finished="0", but the tag expected here closes right after
      // version, so that attribute must be gone from the answer.
      EXPECT_NE(a.body.find("<Order guid=\"G-" + id + "\" version=\"1\">"), std::string::npos)
          << id << ": " << a.body;
      EXPECT_NE(a.body.find("line_guid=\"L-" + id + "\""), std::string::npos) << id;
    }
  }
  // One host request per call: 8 threads times 25 rounds make 200.
  EXPECT_EQ(xml.Requests().size(), static_cast<std::size_t>(kThreads * kRounds));
  EXPECT_EQ(host.LiveBuffers(), 0u);
  EXPECT_EQ(host.BuffersAllocated(), host.BuffersReleased());
  EXPECT_TRUE(WaitForLog(" extid=T7, result="));
}

}  // namespace
}  // namespace boundary
