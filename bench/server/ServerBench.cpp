// The simulator as a server: GETs of the sample order 1001 from 8, 64 and 256 clients at once,
// each on a new connection per request and each on one kept-alive connection, with the p50,
// p99 and longest latency; a new client's wait while 256 kept-alive clients each send one GET
// every 4.5 s; the simulator's resident memory at start, after the bursts and after idling.
//
// Usage: bench_server [--simulator FILE] [--seconds N] [--idle-seconds N]
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "HttpProbe.h"
#include "SimulatorRun.h"

namespace bench {
namespace {

using namespace std::chrono_literals;

constexpr char kOrder[] = "/zolo_getorder/1001.xml";
constexpr auto kRequestLimit = 3s;

struct Settings {
  std::string simulator = BENCH_SIMULATOR;
  std::chrono::seconds load{4};
  std::chrono::seconds idle{15};
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Tally {
  std::vector<Clock::duration> times;
  long refused = 0;   // the connection could not be made
  long timedOut = 0;  // no whole answer within the request's limit
  long closed = 0;    // the connection ended before a whole 200 answer

  void Count(Outcome outcome) {
    if (outcome == Outcome::refused) ++refused;
    if (outcome == Outcome::timedOut) ++timedOut;
    if (outcome == Outcome::closed) ++closed;
  }
  void Add(const Tally& other) {
    times.insert(times.end(), other.times.begin(), other.times.end());
    refused += other.refused;
    timedOut += other.timedOut;
    closed += other.closed;
  }
  Clock::duration Percentile(double p) const {
    if (times.empty()) return {};
    const auto at = static_cast<std::size_t>(p * static_cast<double>(times.size() - 1));
    return times[at];
  }
};

// `clients` threads each GET as fast as answers come, for the time given.
Tally Load(int port, int clients, bool keepAlive, std::chrono::seconds length) {
  std::mutex lock;
  Tally all;
  std::vector<std::thread> threads;
  const auto end = Clock::now() + length;
  for (int i = 0; i < clients; ++i) {
    threads.emplace_back([&] {
      HttpProbe probe(port);
      Tally mine;
      while (Clock::now() < end) {
        const Timed t = probe.Get(kOrder, keepAlive, kRequestLimit);
        if (t.outcome == Outcome::ok) {
          mine.times.push_back(t.took);
        } else {
          mine.Count(t.outcome);
        }
      }
      std::lock_guard guard(lock);
      all.Add(mine);
    });
  }
  for (auto& t : threads) t.join();
  std::sort(all.times.begin(), all.times.end());
  return all;
}

void ReportLoad(int port, const Settings& settings) {
  std::printf("%-28s %8s %9s %9s %9s  %s\n", "clients", "req/s", "p50 ms", "p99 ms", "max ms",
              "failed: refused/timed out/closed");
  for (const bool keepAlive : {false, true}) {
    for (const int clients : {8, 64, 256}) {
      const Tally t = Load(port, clients, keepAlive, settings.load);
      const std::string label =
          std::to_string(clients) + (keepAlive ? ", kept alive" : ", new connection each");
      std::printf("%-28s %8.0f %9.2f %9.2f %9.2f  %ld/%ld/%ld\n", label.c_str(),
                  static_cast<double>(t.times.size()) / static_cast<double>(settings.load.count()),
                  Ms(t.Percentile(0.5)), Ms(t.Percentile(0.99)),
                  Ms(t.times.empty() ? Clock::duration{} : t.times.back()), t.refused, t.timedOut,
                  t.closed);
      std::fflush(stdout);
    }
  }
}

// 256 clients keep their connections and send one GET every 4.5 s, within the server's idle
// time, while a new client asks three times, a second apart.
void ReportWaitingClient(int port) {
  constexpr int kHolders = 256;
  constexpr auto kPause = 4500ms;
  std::atomic<bool> holding{true};
  std::atomic<int> connected{0};
  std::vector<std::thread> holders;
  for (int i = 0; i < kHolders; ++i) {
    holders.emplace_back([&] {
      HttpProbe probe(port);
      bool counted = false;
      while (holding) {
        const Timed t = probe.Get(kOrder, true, 10s);
        if (t.outcome == Outcome::ok && !counted) {
          counted = true;
          ++connected;
        }
        for (auto slept = 0ms; holding && slept < kPause; slept += 50ms)
          std::this_thread::sleep_for(50ms);
      }
    });
  }
  const auto start = Clock::now();
  while (connected < kHolders && Clock::now() - start < 10s) std::this_thread::sleep_for(50ms);
  std::this_thread::sleep_for(500ms);
  std::printf("\nA new client beside %d kept-alive ones (%d connected):", kHolders,
              connected.load());
  for (int i = 0; i < 3; ++i) {
    HttpProbe probe(port);
    const Timed t = probe.Get(kOrder, false, 15s);
    std::printf(" %.1f ms%s", Ms(t.took), t.outcome == Outcome::ok ? "" : " (failed)");
    std::fflush(stdout);
    std::this_thread::sleep_for(1s);
  }
  std::printf("\n");
  holding = false;
  for (auto& t : holders) t.join();
}

Settings ParseSettings(int argc, char** argv) {
  Settings s;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    if (name == "--simulator") {
      s.simulator = argv[i + 1];
    } else if (name == "--seconds") {
      s.load = std::chrono::seconds(std::atoi(argv[i + 1]));
    } else if (name == "--idle-seconds") {
      s.idle = std::chrono::seconds(std::atoi(argv[i + 1]));
    } else {
      std::fprintf(stderr, "unknown option %s\n", argv[i]);
      std::exit(2);
    }
  }
  return s;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  using namespace bench;
  const Settings settings = ParseSettings(argc, argv);
  SimulatorRun sim(settings.simulator, BENCH_SAMPLE_ORDERS);
  std::printf("Server: %s, port %d; GET %s, %lld s per row\n\n", settings.simulator.c_str(),
              sim.Port(), kOrder, static_cast<long long>(settings.load.count()));
  const long atStart = sim.ResidentKiB();
  ReportLoad(sim.Port(), settings);
  const long afterBurst = sim.ResidentKiB();
  std::this_thread::sleep_for(settings.idle);
  const long afterIdle = sim.ResidentKiB();
  std::printf(
      "\nResident memory: %.1f MB at start, %.1f MB after the bursts, %.1f MB after %lld s idle\n",
      static_cast<double>(atStart) / 1024, static_cast<double>(afterBurst) / 1024,
      static_cast<double>(afterIdle) / 1024, static_cast<long long>(settings.idle.count()));
  ReportWaitingClient(sim.Port());
  return 0;
}
