// Many host threads at once on one delivery object, through both HTTP interfaces, while
// another thread makes and drops objects of other numbers; then DONEDLL while the log thread
// still holds lines. What must hold whatever the interleaving: each answer is one its order
// can have, each DELETE sends one void, every line reaches the error service or is counted,
// and the host gets every reference back.
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "BoundaryHost.h"
#include "HostAnswer.h"
#include "SystemLoader.h"

namespace boundary {
namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 30;
constexpr int kSharedOrders = 3;
constexpr std::int32_t kHostStatus = 777;  // what a DELETE leaves in the status

std::string OrderBody(const std::string& id) {
  return hostsim::HostAnswer::OpenOrder("<Order guid=\"G-" + id +
                                        "\" version=\"1\" finished=\"0\"><Session line_guid=\"L-" +
                                        id + "\"/></Order>")
      .Text();
}

std::string VoidedText(const std::string& id) { return "Order " + id + " voided"; }

// The host's orders: GetOrder answers the order until a VoidOrder for it has arrived, and
// "not found" (2203) after. Counts the voids of each order.
class OrderBook : public hostsim::HostObject<iQP6XMLInterface> {
 public:
  explicit OrderBook(hostsim::ScriptHost& host)
      : HostObject<iQP6XMLInterface>(qp6::IID_iQP6XMLInterface), host_(host) {}

  void QP6_CALL ProcessXMLCommand(std::int32_t, const char* Request, std::int32_t Length,
                                  void** Answer) override {
    const std::string request(Request, static_cast<std::size_t>(Length));
    const std::string id = IdOf(request);
    std::string answer;
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (request.find("\"VoidOrder\"") != std::string::npos) {
        ++voids_[id];
        answer = hostsim::HostAnswer::Ok().Text();
      } else if (voids_.count(id) != 0) {
        answer = hostsim::HostAnswer::Error(VoidedText(id), hostsim::HostAnswer::kNotFound).Text();
      } else {
        answer = OrderBody(id);
      }
    }
    host_.SetBuffer(Answer, answer);
  }

  std::map<std::string, int> Voids() const {
    std::lock_guard<std::mutex> guard(lock_);
    return voids_;
  }

 private:
  static std::string IdOf(const std::string& request) {
    const std::string key = "<Prop name=\"101\" value=\"";
    const std::size_t from = request.find(key);
    if (from == std::string::npos) return "?";
    const std::size_t start = from + key.size();
    return request.substr(start, request.find('"', start) - start);
  }

  hostsim::ScriptHost& host_;
  mutable std::mutex lock_;
  std::map<std::string, int> voids_;
};

// The stand-in error service beside the module, whose writes the test can hold up.
class ServiceStall {
 public:
  ServiceStall() {
#if defined(_WIN32)
    HMODULE library = ::LoadLibraryA("errors32.DLL");
    stall_ = reinterpret_cast<StallProc>(
        reinterpret_cast<void*>(::GetProcAddress(library, "Errors32StallWrites")));
#else
    const std::string path =
        std::filesystem::path(ModulePath()).parent_path().append("errors32.DLL").string();
    void* library = ::dlopen(path.c_str(), RTLD_NOW);
    stall_ = reinterpret_cast<StallProc>(::dlsym(library, "Errors32StallWrites"));
#endif
  }
  ~ServiceStall() { Set(false); }
  ServiceStall(const ServiceStall&) = delete;
  ServiceStall& operator=(const ServiceStall&) = delete;

  bool Available() const { return stall_ != nullptr; }
  void Set(bool stalled) {
    if (stall_ != nullptr) stall_(stalled ? 1 : 0);
  }

 private:
  using StallProc = void (*)(std::int32_t);
  StallProc stall_ = nullptr;
};

std::size_t Occurrences(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++n;
  return n;
}

// The sum of the counts that the log's notice lines "<what><count>" report.
long CountedIn(const std::string& log, const std::string& what) {
  long sum = 0;
  for (std::size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1))
    sum += std::stol(log.substr(at + what.size()));
  return sum;
}

struct Request {
  enum Kind { kGet, kGet2, kDelete2 } kind;
  std::string id;
  HttpAnswer answer;
};

class DeliveryStress : public BoundaryTest {
 protected:
  void SetUp() override {
    BoundaryTest::SetUp();
    host.served.front().second.object = &book;  // the book answers instead of the script
    UseLog(2, false);
  }
  void TearDown() override {
    BoundaryTest::TearDown();
    EXPECT_EQ(book.refs.Value(), 1) << "the module keeps a reference to the XML interface";
  }

  // The orders a thread works on: its own, and those that every thread shares.
  static std::string OrderOf(int thread, int round) {
    const bool own = round % 2 == 0;
    // Appended rather than prefixed: GCC 12 for MinGW warns (-Wrestrict) about the insertion
    // at the front that `"T" + std::string` inlines to at -O2, though it cannot overlap.
    std::string id(1, own ? 'T' : 'S');
    id += std::to_string(own ? thread : (thread + round) % kSharedOrders);
    return id;
  }

  Request Send(Delivery& d, int thread, int round) {
    Request r{static_cast<Request::Kind>((thread + round) % 3), OrderOf(thread, round), {}};
    const std::string url = "/zolo_getorder/" + r.id + ".xml";
    switch (r.kind) {
      case Request::kGet:
        r.answer = Get(d.http(), url);
        break;
      case Request::kGet2:
        r.answer = Get2(d.http2(), RequestDocument(url, "GET"));
        break;
      case Request::kDelete2:
        r.answer = Get2(d.http2(), RequestDocument(url, "DELETE"), kHostStatus);
        break;
    }
    return r;
  }

  static void ExpectRightAnswer(const Request& r) {
    if (r.kind == Request::kDelete2) {
      EXPECT_EQ(r.answer.status, kHostStatus) << r.id;
      EXPECT_TRUE(r.answer.body.empty()) << r.id << ": " << r.answer.body;
      return;
    }
    const bool delivered =
        r.answer.status == 200 &&
        r.answer.body.find("<Order guid=\"G-" + r.id + "\"") != std::string::npos &&
        r.answer.body.find("line_guid=\"L-" + r.id + "\"") != std::string::npos;
    const bool voided = r.answer.status == 404 && r.answer.body == VoidedText(r.id);
    EXPECT_TRUE(delivered || voided) << r.id << ": " << r.answer.status << " " << r.answer.body;
  }

  OrderBook book{host};
};

TEST_F(DeliveryStress, ThreadsOnBothInterfacesWhileObjectsComeAndGo) {
  ServiceStall stall;
  ASSERT_TRUE(stall.Available());
  Delivery d = Open(1);

  std::atomic<bool> serving{true};
  int othersMade = 0;
  std::thread maker([&] {
    for (std::int32_t number = 2; serving.load() || othersMade < 2; number = 2 + (number - 1) % 4) {
      Delivery other = Open(number);
      ++othersMade;
    }
  });
  std::vector<std::vector<Request>> sent(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int r = 0; r < kRounds; ++r) sent[static_cast<std::size_t>(t)].push_back(Send(d, t, r));
    });
  }
  for (std::thread& thread : threads) thread.join();
  serving = false;
  maker.join();

  // One more request while the service is stuck: its lines wait in the queue through DONEDLL.
  stall.Set(true);
  sent[0].push_back(Send(d, 0, 0));
  module->DONEDLL();
  stall.Set(false);
  d = Delivery();  // the host's last references: the object writes what it holds and goes

  std::map<std::string, int> deletes;
  std::size_t gets = 0;
  for (const std::vector<Request>& requests : sent) {
    for (const Request& r : requests) {
      ExpectRightAnswer(r);
      if (r.kind == Request::kDelete2) {
        ++deletes[r.id];
      } else {
        ++gets;
      }
    }
  }
  EXPECT_EQ(book.Voids(), deletes) << "one void for every DELETE, none for a GET";

  // Each GET logs six lines, each DELETE two, each object two; the drain has ended, so a line
  // that is not there is one a notice counts.
  const std::string log = LogText();
  const std::size_t voids = static_cast<std::size_t>(sent.size() * kRounds + 1 - gets);
  const std::size_t objects = 1 + static_cast<std::size_t>(othersMade);
  const std::size_t expected = (6 * gets) + (2 * voids) + (2 * objects);
  const std::size_t found =
      Occurrences(log, ", extid=") + Occurrences(log, " >> intfcom.ExecuteXML ") +
      Occurrences(log, " << intfcom.ExecuteXML ") + Occurrences(log, " >> TransformNode") +
      Occurrences(log, " << TransformNode") + Occurrences(log, ", result=") +
      Occurrences(log, ". Interface initialized ver ") + Occurrences(log, " Destroy");
  const long counted = CountedIn(log, " Log queue full, lines dropped: ") +
                       CountedIn(log, " Log stopped, lines not written: ");
  EXPECT_EQ(found + static_cast<std::size_t>(counted), expected);
  EXPECT_EQ(Occurrences(log, "Exception"), 0u) << log.substr(0, 2000);
}

// The host's last release of an object returns although the error service is stuck on the
// object's lines; those it could not write are counted once the service is back.
TEST_F(DeliveryStress, LastReleaseDoesNotWaitForAStuckService) {
  ServiceStall stall;
  ASSERT_TRUE(stall.Available());
  Delivery d = Open(1);
  stall.Set(true);
  for (int r = 0; r < 4; ++r) Send(d, 0, r);
  // However this goes, the service comes back in the end, so that nothing hangs for good.
  std::atomic<bool> released{false};
  std::thread rescue([&] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!released.load() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    stall.Set(false);
  });
  const auto start = std::chrono::steady_clock::now();
  d = Delivery();
  const auto took = std::chrono::steady_clock::now() - start;
  released = true;
  rescue.join();
  // The log thread waits five seconds for a drain; the rest is slack for a busy machine. The
  // module's limit is fixed (the host's settings it reads are the host's contract), so this
  // test waits it whole; the log thread's own tests take the limit as a parameter.
  EXPECT_LT(took, std::chrono::seconds(10));
  EXPECT_TRUE(WaitForLog(" Log stopped, lines not written: "));
}

}  // namespace
}  // namespace boundary
