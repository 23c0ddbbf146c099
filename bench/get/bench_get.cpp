// What one GET costs: the module driven through its slots by a lean host that answers from
// memory and records nothing, beside the plain pipeline a program would write with the same
// libraries for the same work (parse the answer and the stylesheet, compile the stylesheet,
// transform, serialise, free everything), each on 1 and 8 threads, and the two in turn on one
// thread (ModuleAgainstPlain) and in slices in turn on eight (ModuleAgainstPlainThreads). Prints
// per answer size the module's time over the plain time on one thread and the module's
// throughput over the plain throughput on eight (each from its paired run where it ran), and
// the module's own scaling from one thread to eight.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <barrier>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "HostAnswer.h"
#include "HostSession.h"
#include "LeanHost.h"
#include "RefCounted.h"
#include "ScriptHost.h"
#include "bare_get.h"

namespace {

// A host answer for an open order of about `bytes` bytes: dish lines in three sessions.
std::string OrderAnswer(std::size_t bytes) {
  std::string lines[3];
  std::size_t size = 0;
  for (int n = 0; size < bytes; ++n) {
    std::string line = "<Dish guid=\"{D" + std::to_string(n) + "-0000-0000}\" code=\"" +
                       std::to_string(100 + n) + "\" name=\"Блюдо " + std::to_string(n) +
                       "\" uni=\"" + std::to_string(n) +
                       "\" price=\"350\" state=\"2\" "
                       "quantity=\"1\"><Prop name=\"comment\" value=\"без лука\"/>"
                       "<Discount code=\"3\"/></Dish>";
    size += line.size();
    lines[n % 3] += line;
  }
  std::string order =
      "<Order guid=\"{O1}\" "
      "version=\"7\" finished=\"0\" totalPieces=\"3\" code=\"55\"><Waiter code=\"9\" "
      "name=\"Анна\"/><Table code=\"12\"/><ExternalProps><Prop name=\"101\" value=\"B1\"/>"
      "</ExternalProps>";
  for (int s = 0; s < 3; ++s) {
    order += "<Session line_guid=\"{S" + std::to_string(s) + "}\">" + lines[s] + "</Session>";
  }
  return hostsim::HostAnswer::OkWithErrorFields().WithContent(order + "</Order>").Text();
}

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

constexpr std::size_t kSizes[] = {2'000, 20'000, 200'000};
constexpr int kThreads[] = {1, 8};

// The external id of the order of that size. Built by appending: GCC 12's -Wrestrict warns
// wrongly on a literal + std::string in optimised builds.
std::string OrderId(std::size_t size) {
  std::string id("B");
  id += std::to_string(size);
  return id;
}

// The URL a delivery service sends for the order of that size.
std::u16string OrderUrl(std::size_t size) {
  const std::string id = OrderId(size);
  return u"/zolo_getorder/" + std::u16string(id.begin(), id.end()) + u".xml";
}

using hostsim::LeanStream;

// The module loaded once, as the host loads it, with one delivery object.
class LoadedModule {
 public:
  LoadedModule() : host_(xml_), session_(ZOLODLV_MODULE_PATH) {
    // The answer of the order whose id the command names, for every size.
    for (std::size_t size : kSizes) xml_.Answer(OrderId(size) + "\"", OrderAnswer(size));
    session_.Init();
    delivery_ = session_.Open(host_, hostsim::DeliveryRequest());
    http_ = delivery_.Get<iQP6HttpServerInterface>(qp6::IID_iQP6HttpServerInterface);
  }

  std::int32_t Get(const std::u16string& url, LeanStream& response) {
    std::int32_t status = 0;
    http_->getHTTPContent(url.c_str(), 0, nullptr, &response, &status);
    return status;
  }

 private:
  hostsim::LeanXml xml_;
  hostsim::LeanHost host_;
  hostsim::HostSession session_;
  hostsim::ModuleObject delivery_;
  iQP6HttpServerInterface* http_ = nullptr;
};

LoadedModule& Module() {
  static LoadedModule module;
  return module;
}

void ModuleGet(benchmark::State& state) {
  const std::size_t size = static_cast<std::size_t>(state.range(0));
  const std::u16string url = OrderUrl(size);
  LoadedModule& module = Module();
  std::size_t body = 0;
  for (auto _ : state) {
    LeanStream response;
    if (module.Get(url, response) != 200) state.SkipWithError("the GET did not answer 200");
    body = response.bytes.size();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["body_bytes"] = static_cast<double>(body);
}

using bare::PlainGet;
using bare::PlainTransform;

void PlainPipeline(benchmark::State& state) {
  const std::string answer = OrderAnswer(static_cast<std::size_t>(state.range(0)));
  const std::string stylesheet = ReadFile(ZOLODLV_STYLESHEET_PATH);
  for (auto _ : state) PlainGet(stylesheet, answer);
  state.SetItemsProcessed(state.iterations());
}

// One thread, a module GET and the plain pipeline in turn, each timed on its own: a machine
// whose speed changes from one moment to the next slows both alike, so their ratio holds
// where two separately run benchmarks can differ by a third. Which of the two goes first
// alternates.
void ModuleAgainstPlain(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const std::size_t size = static_cast<std::size_t>(state.range(0));
  const std::string answer = OrderAnswer(size);
  const std::string stylesheet = ReadFile(ZOLODLV_STYLESHEET_PATH);
  const std::u16string url = OrderUrl(size);
  LoadedModule& module = Module();
  Clock::duration moduleTime{};
  Clock::duration plainTime{};
  bool moduleFirst = true;
  for (auto _ : state) {
    for (int turn = 0; turn < 2; ++turn) {
      const bool moduleTurn = (turn == 0) == moduleFirst;
      LeanStream response;
      const Clock::time_point start = Clock::now();
      if (moduleTurn) {
        if (module.Get(url, response) != 200) state.SkipWithError("the GET did not answer 200");
      } else {
        PlainGet(stylesheet, answer);
      }
      (moduleTurn ? moduleTime : plainTime) += Clock::now() - start;
    }
    moduleFirst = !moduleFirst;
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["module_us"] =
      std::chrono::duration<double, std::micro>(moduleTime).count() / iterations;
  state.counters["plain_us"] =
      std::chrono::duration<double, std::micro>(plainTime).count() / iterations;
  state.counters["module_over_plain"] = plainTime.count() > 0
                                            ? static_cast<double>(moduleTime.count()) /
                                                  static_cast<double>(plainTime.count())
                                            : 0.0;
}

// Eight threads, slices in turn: every thread runs a slice of module GETs, all wait for each
// other, then every thread runs as many plain pipelines, and so on, which of the two goes first
// alternating. The first thread times each slice from the moment all threads start it to the
// moment all have finished it: both see the machine of the same moments, so their throughput
// ratio holds where two benchmarks run one after the other drift apart.
void ModuleAgainstPlainThreads(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  static std::barrier<> together(kThreads[1]);
  const std::size_t size = static_cast<std::size_t>(state.range(0));
  const int sliceGets = size <= 2'000 ? 16 : size <= 20'000 ? 4 : 1;
  const std::string answer = OrderAnswer(size);
  const std::string stylesheet = ReadFile(ZOLODLV_STYLESHEET_PATH);
  const std::u16string url = OrderUrl(size);
  LoadedModule& module = Module();
  const bool timer = state.thread_index() == 0;
  Clock::duration moduleTime{};
  Clock::duration plainTime{};
  bool moduleFirst = true;
  for (auto _ : state) {
    for (int turn = 0; turn < 2; ++turn) {
      const bool moduleTurn = (turn == 0) == moduleFirst;
      together.arrive_and_wait();
      const Clock::time_point start = Clock::now();
      for (int i = 0; i < sliceGets; ++i) {
        if (moduleTurn) {
          LeanStream response;
          if (module.Get(url, response) != 200) state.SkipWithError("the GET did not answer 200");
        } else {
          PlainGet(stylesheet, answer);
        }
      }
      together.arrive_and_wait();
      if (timer) (moduleTurn ? moduleTime : plainTime) += Clock::now() - start;
    }
    moduleFirst = !moduleFirst;
  }
  // Counters are summed over the threads: only the first one's count.
  if (timer && moduleTime.count() > 0) {
    state.counters["module_over_plain_throughput"] =
        static_cast<double>(plainTime.count()) / static_cast<double>(moduleTime.count());
  }
}

// The libraries' floor: the stylesheet compiled once and reused, which the module may not do.
void ReusedStylesheet(benchmark::State& state) {
  const std::string answer = OrderAnswer(static_cast<std::size_t>(state.range(0)));
  const std::string stylesheet = ReadFile(ZOLODLV_STYLESHEET_PATH);
  xsltStylesheet* style = xsltParseStylesheetDoc(xmlReadMemory(
      stylesheet.data(), static_cast<int>(stylesheet.size()), nullptr, nullptr, XML_PARSE_NONET));
  for (auto _ : state) PlainTransform(style, answer);
  xsltFreeStylesheet(style);
  state.SetItemsProcessed(state.iterations());
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (std::size_t size : kSizes) b->Arg(static_cast<std::int64_t>(size));
  for (int threads : kThreads) b->Threads(threads);
  b->UseRealTime()->Unit(benchmark::kMicrosecond);
}
BENCHMARK(ModuleGet)->Apply(Sizes);
BENCHMARK(ModuleAgainstPlain)
    ->Arg(static_cast<std::int64_t>(kSizes[0]))
    ->Arg(static_cast<std::int64_t>(kSizes[1]))
    ->Arg(static_cast<std::int64_t>(kSizes[2]))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(ModuleAgainstPlainThreads)
    ->Arg(static_cast<std::int64_t>(kSizes[0]))
    ->Arg(static_cast<std::int64_t>(kSizes[1]))
    ->Arg(static_cast<std::int64_t>(kSizes[2]))
    ->Threads(kThreads[1])
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainPipeline)->Apply(Sizes);
BENCHMARK(ReusedStylesheet)->Apply(Sizes);

// Keeps each run's throughput (the median when repetitions are asked for) for the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type != Run::RT_Iteration && !median) continue;
      // run_name without the aggregate's suffix: "ModuleGet/2000/real_time/threads:8".
      const auto rate = run.counters.find("items_per_second");
      if (rate != run.counters.end()) rates_[run.run_name.str()] = rate->second.value;
      const auto paired = run.counters.find("module_over_plain");
      if (paired != run.counters.end()) paired_[run.run_name.str()] = paired->second.value;
      const auto pairedThreads = run.counters.find("module_over_plain_throughput");
      if (pairedThreads != run.counters.end()) {
        paired_[run.run_name.str()] = pairedThreads->second.value;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintTable() const {
    std::printf(
        "\n| answer | module / plain, 1 thread (time) | module / plain, 8 threads "
        "(throughput) | module's scaling 1 -> 8 |\n|---|---|---|---|\n");
    for (std::size_t size : kSizes) {
      const double module1 = Rate("ModuleGet", size, 1);
      const double module8 = Rate("ModuleGet", size, 8);
      const double plain1 = Rate("PlainPipeline", size, 1);
      const double plain8 = Rate("PlainPipeline", size, 8);
      if (module1 <= 0 || module8 <= 0 || plain1 <= 0 || plain8 <= 0) continue;
      // The paired run's ratio where it ran; the two separate runs' otherwise.
      const auto paired = paired_.find("ModuleAgainstPlain/" + std::to_string(size));
      const double oneThread = paired != paired_.end() ? paired->second : plain1 / module1;
      const auto pairedThreads = paired_.find("ModuleAgainstPlainThreads/" + std::to_string(size) +
                                              "/real_time/threads:" + std::to_string(kThreads[1]));
      const double eightThreads =
          pairedThreads != paired_.end() ? pairedThreads->second : module8 / plain8;
      std::printf("| ~%zu KB | %.2fx | %.2fx | %.1fx |\n", size / 1000, oneThread, eightThreads,
                  module8 / module1);
    }
  }

 private:
  double Rate(const char* name, std::size_t size, int threads) const {
    const auto it = rates_.find(std::string(name) + "/" + std::to_string(size) +
                                "/real_time/threads:" + std::to_string(threads));
    return it == rates_.end() ? 0.0 : it->second;
  }

  std::map<std::string, double> rates_;
  std::map<std::string, double> paired_;
};

// For an instruction count (valgrind --tool=callgrind --toggle-collect='*CountModuleGets*', or
// '*CountPlainGets*'): `count` GETs of one size through the module, then as many of the plain
// pipeline, each after one GET outside the counted function, which runs nothing else.
__attribute__((noinline)) void CountModuleGets(LoadedModule& module, const std::u16string& url,
                                               int count) {
  for (int i = 0; i < count; ++i) {
    LeanStream response;
    if (module.Get(url, response) != 200) std::fprintf(stderr, "the GET did not answer 200\n");
  }
}

__attribute__((noinline)) void CountPlainGets(const std::string& stylesheet,
                                              const std::string& answer, int count) {
  for (int i = 0; i < count; ++i) PlainGet(stylesheet, answer);
}

// "--count_gets=N --count_size=BYTES": the counting run instead of the benchmarks.
bool RunCountedGets(int argc, char** argv) {
  int count = 0;
  std::size_t size = kSizes[0];
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--count_gets=", 0) == 0) count = std::atoi(arg.c_str() + 13);
    if (arg.rfind("--count_size=", 0) == 0) size = std::strtoul(arg.c_str() + 13, nullptr, 10);
  }
  if (count <= 0) return false;
  const std::string answer = OrderAnswer(size);
  const std::string stylesheet = ReadFile(ZOLODLV_STYLESHEET_PATH);
  const std::u16string url = OrderUrl(size);
  LoadedModule& module = Module();
  LeanStream warmUp;
  module.Get(url, warmUp);
  CountModuleGets(module, url, count);
  PlainGet(stylesheet, answer);
  CountPlainGets(stylesheet, answer, count);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (RunCountedGets(argc, argv)) return 0;
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintTable();
  benchmark::Shutdown();
  return 0;
}
