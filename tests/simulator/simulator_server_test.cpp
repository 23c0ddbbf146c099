// The simulator as a server under clients that keep connections, pipeline, trickle, send what
// GET and DELETE do not carry, or use other methods: each gets a clear answer or is cut off,
// and none of them can hold the server from the others.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "OrderSchema.h"
#include "RawConnection.h"
#include "SimFixture.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr char kOrder[] = "/zolo_getorder/1001.xml";

std::string Request(const std::string& method, const std::string& path,
                    const std::string& extraHeaders = "") {
  return method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders + "\r\n";
}

double MedianMilliseconds(std::vector<Clock::duration> times) {
  std::sort(times.begin(), times.end());
  return std::chrono::duration<double, std::milli>(times[times.size() / 2]).count();
}

using Server = SimFixture;

// Nagle's algorithm on the server's side would hold each answer's second segment until the
// client's delayed acknowledgement: some 40 ms per request, but only on a kept connection,
// where it makes the median many times that of new connections. Without it the two medians
// are a tie that a busy machine (two cores, or wine's sockets) tips either way by a fraction,
// so a kept connection counts as slower only at twice the median of new ones.
TEST_F(Server, AKeptAliveConnectionAnswersNoSlowerThanNewConnections) {
  Start();
  constexpr int kRequests = 50;
  auto timed = [](httplib::Client& client) {
    const auto start = Clock::now();
    const auto res = client.Get(kOrder);
    const auto end = Clock::now();
    EXPECT_TRUE(res && res->status == 200);
    if (res) {
      EXPECT_TRUE(IsValidOrderBody(res->body));
    }
    return end - start;
  };
  std::vector<Clock::duration> kept;
  std::vector<Clock::duration> fresh;
  auto keptClient = Client();
  keptClient.set_keep_alive(true);
  // In turns, so that a change in the machine's load falls on both alike.
  for (int i = 0; i < kRequests; ++i) {
    kept.push_back(timed(keptClient));
    auto client = Client();
    fresh.push_back(timed(client));
  }
  const double keptMedian = MedianMilliseconds(kept);
  const double freshMedian = MedianMilliseconds(fresh);
  EXPECT_LE(keptMedian, 2 * freshMedian) << "median in ms over one kept connection: " << keptMedian
                                         << ", on new connections: " << freshMedian;
}

// Fifty clients trickle a request head one byte at a time: a normal GET beside them is still
// answered, and each of them is cut off once its request's read time is over.
TEST_F(Server, TricklingClientsNeitherHoldTheServerNorStayConnected) {
  Start();
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < 50; ++i) {
    slow.push_back(std::make_unique<RawConnection>(port));
    ASSERT_TRUE(slow.back()->Send("GET " + std::string(kOrder) + " HTTP/1.1\r\nX-Slow: "));
  }
  std::atomic<bool> trickling{true};
  std::thread trickle([&] {
    while (trickling) {
      for (auto& connection : slow) connection->Send("x");
      std::this_thread::sleep_for(250ms);
    }
  });
  std::this_thread::sleep_for(500ms);
  auto client = Client();
  const auto res = client.Get(kOrder);
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  EXPECT_EQ(res->status, 200);
  EXPECT_TRUE(IsValidOrderBody(res->body));

  // Far longer than the read time of a request; each slow client is closed long before.
  int closed = 0;
  for (auto& connection : slow) closed += connection->ClosedByServer(15s) ? 1 : 0;
  trickling = false;
  trickle.join();
  EXPECT_EQ(closed, 50);
  const SimExit exit = StopWith(SIGINT);
  EXPECT_EQ(exit.code, 0) << exit.err;
}

// Six hundred clients, more than the server has workers, trickle their heads; a new client
// behind them in the queue is served as soon as their heads are due (one second after each
// arrived, their wait for a worker included), not after they have each held a worker in turn.
TEST_F(Server, ANewClientBehindSixHundredTricklingClientsIsServedWhenTheirHeadsAreDue) {
  Start();
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < 600; ++i) {
    slow.push_back(std::make_unique<RawConnection>(port));
    slow.back()->Send("GET " + std::string(kOrder) + " HTTP/1.1\r\nX-Slow: ");
  }
  std::atomic<bool> trickling{true};
  std::thread trickle([&] {
    while (trickling) {
      for (auto& connection : slow) connection->Send("x");
      std::this_thread::sleep_for(100ms);
    }
  });
  auto client = Client();
  const auto start = Clock::now();
  const auto res = client.Get(kOrder);
  const auto waited = Clock::now() - start;
  trickling = false;
  trickle.join();
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  EXPECT_EQ(res->status, 200);
  // Under wine every socket call passes through the one wineserver process, so emptying the
  // queue of the clients that missed their deadline takes about as long again as the deadline
  // or longer (2.7 s alone, 5.6 s beside a dozen other test processes); under ThreadSanitizer,
  // on two cores, it took up to 2.5 s. A server that let each of them hold a worker in turn
  // kept the new client waiting 8.9 s natively, before the head had a deadline of its own.
  const auto bound = E2E_UNDER_WINE ? 7000ms : E2E_INSTRUMENTED ? 4000ms : 1500ms;
  EXPECT_LT(waited, bound) << "waited "
                            << std::chrono::duration<double, std::milli>(waited).count() << " ms";
}

// A GET or DELETE that announces a small body and never sends it: 400 once the body is due,
// with the same text for both, the connection ends, and the DELETE voids nothing.
TEST_F(Server, AnAnnouncedBodyThatNeverArrivesIs400) {
  Start({"--body-time", "300"});
  RawConnection get(port);
  RawConnection del(port);
  get.Send(Request("GET", kOrder, "Content-Length: 10\r\n") + "abc");
  del.Send(Request("DELETE", kOrder, "Content-Length: 10\r\n") + "abc");
  for (RawConnection* connection : {&get, &del}) {
    const auto answers = SplitAnswers(connection->ReceiveAll());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].status, 400);
    EXPECT_EQ(answers[0].body, "the request's announced body did not arrive");
    EXPECT_NE(answers[0].head.find("\r\nConnection: close"), std::string::npos) << answers[0].head;
    EXPECT_TRUE(connection->ClosedByServer(5s));
  }
  EXPECT_EQ(ReadText(orders / "1001.xml"), ReadText(E2E_SAMPLE_ORDERS "/1001.xml"));
}

TEST_F(Server, MethodsOtherThanGetAndDeleteAre405AndRunNothing) {
  config += "DeletionMode = 1\n";  // a GET that ran would void the order
  Start();
  for (const char* method : {"HEAD", "POST", "PUT", "PATCH", "OPTIONS", "TRACE", "CONNECT"}) {
    SCOPED_TRACE(method);
    RawConnection connection(port);
    connection.Send(Request(method, kOrder, "Content-Length: 3\r\nConnection: close\r\n") + "a=1");
    const auto answers = SplitAnswers(connection.ReceiveAll());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].status, 405);
    EXPECT_NE(answers[0].head.find("\r\nAllow: GET, DELETE"), std::string::npos) << answers[0].head;
  }
  EXPECT_EQ(ReadText(orders / "1001.xml"), ReadText(E2E_SAMPLE_ORDERS "/1001.xml"));
}

struct BodyCase {
  const char* name;
  std::string request;
  int status;
};

// A body over the limit is refused before it is read (the 256 MB one is never even sent), and
// the connection ends after the answer.
TEST_F(Server, RequestBodiesOverTheLimitAreRefusedUnreadAndTheConnectionEnds) {
  Start();
  const std::string big(64 * 1024, 'x');
  const BodyCase cases[] = {
      {"GET, 64 KB", Request("GET", kOrder, "Content-Length: 65536\r\n") + big, 413},
      {"DELETE, 64 KB", Request("DELETE", kOrder, "Content-Length: 65536\r\n") + big, 413},
      {"DELETE, 256 MB announced", Request("DELETE", kOrder, "Content-Length: 268435456\r\n"), 413},
      {"DELETE, chunked",
       Request("DELETE", kOrder, "Transfer-Encoding: chunked\r\n") + "3\r\nabc\r\n", 413},
      {"POST, 64 KB: refused for its method",
       Request("POST", kOrder, "Content-Length: 65536\r\n") + big, 405},
      {"GET, a length that is no number", Request("GET", kOrder, "Content-Length: 12abc\r\n"), 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RawConnection connection(port);
    connection.Send(c.request + Request("GET", kOrder));
    const auto answers = SplitAnswers(connection.ReceiveAll());
    ASSERT_EQ(answers.size(), 1u) << "nothing after a refused body is taken for a request";
    EXPECT_EQ(answers[0].status, c.status);
    EXPECT_NE(answers[0].head.find("\r\nConnection: close"), std::string::npos);
    EXPECT_EQ(answers[0].head.find("Keep-Alive"), std::string::npos) << answers[0].head;
    EXPECT_TRUE(connection.ClosedByServer(5s));
  }
  EXPECT_EQ(ReadText(orders / "1001.xml"), ReadText(E2E_SAMPLE_ORDERS "/1001.xml"))
      << "no refused DELETE voided the order";
}

// One send with GET (carrying a small body, which is dropped), DELETE and GET: each is answered,
// in order, and the DELETE runs between the two GETs.
TEST_F(Server, PipelinedRequestsAreAnsweredInTurn) {
  Start();
  RawConnection connection(port);
  connection.Send(Request("GET", kOrder, "Content-Length: 5\r\n") + "hello" +
                  Request("DELETE", kOrder, "Content-Length: 2\r\n") + "{}" +
                  Request("GET", kOrder, "Connection: close\r\n"));
  const auto answers = SplitAnswers(connection.ReceiveAll());
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[0].status, 200);
  EXPECT_TRUE(IsValidOrderBody(answers[0].body));
  EXPECT_EQ(answers[1].status, 202);
  EXPECT_EQ(answers[2].status, 404);
  EXPECT_EQ(answers[2].body, "Order was deleted");
}

struct PersistenceCase {
  const char* name;
  const char* version;
  const char* connection;  // the request's Connection header, or "" for none
  bool persists;
  const char* answerSays;  // a header line of the first answer
};

// As RFC 9112 has it: a connection persists after an HTTP/1.1 request unless it asks for
// "close", and after an HTTP/1.0 request only if it asks for "keep-alive", which its answer
// then confirms; the options are read in any case. Each request is followed by a second that
// asks for close, which is answered only on a connection that persisted.
TEST_F(Server, AConnectionPersistsAsTheRequestsConnectionOptionsSay) {
  Start();
  const PersistenceCase cases[] = {
      {"1.0 keep-alive", "HTTP/1.0", "keep-alive", true, "Connection: keep-alive"},
      {"1.0 Keep-Alive", "HTTP/1.0", "Keep-Alive", true, "Connection: keep-alive"},
      {"1.0 without options", "HTTP/1.0", "", false, "Connection: close"},
      {"1.0 keep-alive and close", "HTTP/1.0", "keep-alive, CLOSE", false, "Connection: close"},
      {"1.1 without options", "HTTP/1.1", "", true, "Keep-Alive: timeout="},
      {"1.1 Close", "HTTP/1.1", "Close", false, "Connection: close"},
  };
  for (const PersistenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    RawConnection connection(port);
    const std::string options =
        *c.connection == '\0' ? "" : std::string("Connection: ") + c.connection + "\r\n";
    connection.Send("GET " + std::string(kOrder) + " " + c.version + "\r\n" + options + "\r\n" +
                    Request("GET", kOrder, "Connection: close\r\n"));
    const auto answers = SplitAnswers(connection.ReceiveAll());
    EXPECT_EQ(answers.size(), c.persists ? 2u : 1u);
    if (answers.empty()) continue;
    EXPECT_EQ(answers[0].status, 200);
    EXPECT_NE(answers[0].head.find("\r\n" + std::string(c.answerSays)), std::string::npos)
        << answers[0].head;
    EXPECT_TRUE(connection.ClosedByServer(5s));
  }
}

struct HeadCase {
  const char* name;
  std::string request;
  int status;
};

// Every head over a limit is answered, and the answer says that the connection ends.
TEST_F(Server, AnOversizedRequestHeadIsAnsweredAndOthersAreStillServed) {
  Start();
  std::string manyHeaders;
  for (int i = 0; i < 20000; ++i) manyHeaders += "X-Filler-" + std::to_string(i) + ": y\r\n";
  const HeadCase cases[] = {
      {"a request line over the head's 32 KB",
       Request("GET", kOrder + std::string("?") + std::string(40000, 'q')), 414},
      {"a request line over the library's 8 KB",
       Request("GET", kOrder + std::string("?") + std::string(9000, 'q')), 414},
      {"headers over the head's 32 KB", Request("GET", kOrder, manyHeaders), 431},
      {"one header line over the library's 8 KB",
       Request("GET", kOrder, "X-Long: " + std::string(9000, 'z') + "\r\n"), 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RawConnection connection(port);
    connection.Send(c.request);
    const auto answers = SplitAnswers(connection.ReceiveAll());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].status, c.status);
    EXPECT_NE(answers[0].head.find("\r\nConnection: close\r\n"), std::string::npos)
        << answers[0].head;
    EXPECT_EQ(answers[0].head.find("Keep-Alive"), std::string::npos) << answers[0].head;
    EXPECT_TRUE(connection.ClosedByServer(5s));
  }

  const auto res = Client().Get(kOrder);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_TRUE(IsValidOrderBody(res->body));
}

TEST_F(Server, UnfinishedTemporaryFilesAreRemovedAtStartAndNamed) {
  const fs::path leftover = orders / ".1001.xml.4242.7.tmp";
  const fs::path foreign = orders / "notes.tmp";
  WriteText(leftover, "<QP6QueryResult");
  WriteText(foreign, "kept");
  Start();
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_TRUE(fs::exists(foreign)) << "only the store's own temporary files are removed";
  const std::string out = sim->Out();
  const auto at = out.find("Removed the unfinished temporary file ");
  ASSERT_NE(at, std::string::npos) << out;
  // The end of the line only: the Windows build joins folder and name with a backslash, and
  // its console ends lines with CR LF.
  std::string line = out.substr(at, out.find('\n', at) - at);
  if (line.ends_with('\r')) line.pop_back();
  EXPECT_TRUE(line.ends_with("orders/" + leftover.filename().string()) ||
              line.ends_with("orders\\" + leftover.filename().string()))
      << line;
}

}  // namespace
}  // namespace e2e
