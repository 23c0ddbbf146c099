// The load: N threads make M GETs each through the module, every body checked, with the
// throughput, the median and 99th-percentile time and the growth of the process's memory per
// GET; beside them the bare XML library calls doing the same work on as many threads, in the
// same run, and the ratio of the two throughputs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>

#include "Barrier.h"
#include "CaseHelpers.h"
#include "Embedded.h"
#include "HostSession.h"
#include "LeanHost.h"
#include "Options.h"
#include "Results.h"
#include "System.h"
#include "bare_get.h"

namespace check {
namespace {

using Clock = std::chrono::steady_clock;

// What the process may keep per GET and go on keeping: a module that keeps nothing stays far
// below it, one that keeps a string of each request's text, far above. The growth is judged
// over two batches after a warm-up, each beyond what the bare XML library calls keep for the
// same work: an allocator or an XML library that takes memory in steps and then levels off
// grows in one batch at most, while a module that keeps something of every GET grows in both.
constexpr double kMemoryLimitPerGet = 512;
// What a batch may grow by whatever its number of GETs: the measures count whole pages, and a
// heap grows by whole segments (wine's by 64 KB and more at a time, glibc's threads' arenas by
// their top pad). A module that keeps 4 KB per GET exceeds it from 64 GETs a batch on.
constexpr double kMemoryStepPerBatch = 256 * 1024;

struct Timing {
  double seconds = 0;
  std::vector<double> milliseconds;  // one per GET
};

// The memory in use after the warm-up and after each of the two batches.
struct Memory {
  std::int64_t measured[3] = {0, 0, 0};
};

struct LoadRun {
  int threads = 0;
  int gets = 0;
  Timing module;
  Timing bare;
  Memory moduleMemory;
  Memory bareMemory;
  int wrongBodies = 0;
  std::string firstWrong;
  std::string bodyProblem;
};

// Whether the threads of a run initialise COM themselves: the bare XML calls need it, while
// the module is called as a host calls it, from threads that have not.
enum class ThreadCom { Left, Initialised };

// The GETs each thread makes in a batch (the first batch takes the smaller half).
int BatchGets(int gets, int batch) { return batch == 0 ? gets / 2 : gets - gets / 2; }

// Runs `work` on `threads` threads, `warmUp` times each untimed and then `gets` times each
// timed, in two batches; `measure` runs after the warm-up and after each batch, on one thread
// while the others wait.
Timing OnThreads(ThreadCom com, int threads, int warmUp, int gets,
                 const std::function<void(int)>& work, Memory& memory) {
  Timing timing;
  std::vector<std::vector<double>> each(static_cast<std::size_t>(threads));
  Clock::time_point start;
  int mark = 0;
  Barrier meet(threads, [&] {
    memory.measured[mark] = sys::MemoryInUse();
    if (mark == 0) start = Clock::now();
    if (mark == 2) timing.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ++mark;
  });
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      std::optional<sys::XmlThread> apartment;
      if (com == ThreadCom::Initialised) apartment.emplace();
      for (int i = 0; i < warmUp; ++i) work(t);
      meet.ArriveAndWait();
      auto& mine = each[static_cast<std::size_t>(t)];
      for (int batch = 0; batch < 2; ++batch) {
        for (int i = 0; i < BatchGets(gets, batch); ++i) {
          const Clock::time_point begin = Clock::now();
          work(t);
          mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
        }
        meet.ArriveAndWait();
      }
    });
  }
  for (std::thread& thread : pool) thread.join();
  for (auto& mine : each)
    timing.milliseconds.insert(timing.milliseconds.end(), mine.begin(), mine.end());
  std::sort(timing.milliseconds.begin(), timing.milliseconds.end());
  return timing;
}

void ModuleRun(CaseContext& context, LoadRun& run) {
  hostsim::LeanXml xml;
  xml.Answer("GetOrder", SampleAnswer());
  hostsim::LeanHost host(xml);
  hostsim::HostSession session(context.module.Loader());
  session.Init();
  hostsim::ModuleObject delivery = session.Open(host, hostsim::DeliveryRequest());
  auto* http = delivery.Get<iQP6HttpServerInterface>(qp6::IID_iQP6HttpServerInterface);
  const std::u16string url = Utf16(OrderUrl(kSampleId));
  std::vector<std::string> bodies(static_cast<std::size_t>(run.threads));
  std::vector<int> wrong(static_cast<std::size_t>(run.threads), 0);
  {
    hostsim::LeanStream response;
    std::int32_t status = 0;
    http->getHTTPContent(url.c_str(), 0, nullptr, &response, &status);
    run.bodyProblem =
        status == 200 ? SampleBodyProblem(response.bytes) : "status " + std::to_string(status);
    for (std::string& body : bodies) body = response.bytes;
  }
  auto get = [&](int t) {
    hostsim::LeanStream response;
    std::int32_t status = 0;
    http->getHTTPContent(url.c_str(), 0, nullptr, &response, &status);
    if (status != 200 || response.bytes != bodies[static_cast<std::size_t>(t)]) {
      if (wrong[static_cast<std::size_t>(t)]++ == 0 && t == 0) {
        run.firstWrong = "status " + std::to_string(status) + ", " + Shortened(response.bytes);
      }
    }
  };
  run.module = OnThreads(ThreadCom::Left, run.threads, std::min(run.gets, 10), run.gets, get,
                         run.moduleMemory);
  delivery.Release();
  session.End();
  for (int n : wrong) run.wrongBodies += n;
}

void BareRun(LoadRun& run) {
  const std::string answer = SampleAnswer();
  const std::string stylesheet(embedded::OrderStylesheet());
#if defined(_WIN32)
  const std::u16string answer16 = Utf16(answer);
  const std::u16string stylesheet16 = Utf16(stylesheet);
  const std::wstring wideAnswer(answer16.begin(), answer16.end());
  const std::wstring wideStylesheet(stylesheet16.begin(), stylesheet16.end());
  auto work = [&](int) { bare::BareGet(wideAnswer, wideStylesheet); };
#else
  auto work = [&](int) { bare::PlainGet(stylesheet, answer); };
#endif
  run.bare = OnThreads(ThreadCom::Initialised, run.threads, std::min(run.gets, 10), run.gets,
                       work, run.bareMemory);
}

const LoadRun& TheLoadRun(CaseContext& context) {
  static std::optional<LoadRun> run;
  if (run) return *run;
  LoadRun fresh;
  fresh.threads =
      context.settings.quick ? std::min(context.settings.threads, 2) : context.settings.threads;
  fresh.gets = context.settings.quick ? std::min(context.settings.gets, 20) : context.settings.gets;
  ModuleRun(context, fresh);
  BareRun(fresh);
  run = std::move(fresh);
  return *run;
}

std::string Number(double value, int decimals = 1) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

double Percentile(const Timing& timing, double fraction) {
  if (timing.milliseconds.empty()) return 0;
  const auto at =
      static_cast<std::size_t>(fraction * static_cast<double>(timing.milliseconds.size() - 1));
  return timing.milliseconds[at];
}

double PerSecond(const LoadRun& run, const Timing& timing) {
  return timing.seconds > 0 ? run.threads * run.gets / timing.seconds : 0;
}

// The growth of the memory in use per GET in a batch (0 or 1), or over both (2).
double GrowthPerGet(const LoadRun& run, const Memory& memory, int batch) {
  const int from = batch == 1 ? 1 : 0;
  const int to = batch == 0 ? 1 : 2;
  const int gets = batch == 2 ? run.gets : BatchGets(run.gets, batch);
  return static_cast<double>(memory.measured[to] - memory.measured[from]) /
         std::max(1, run.threads * gets);
}

// What the module keeps per GET in a batch beyond what the bare XML library calls keep.
double KeptPerGet(const LoadRun& run, int batch) {
  return GrowthPerGet(run, run.moduleMemory, batch) -
         std::max(0.0, GrowthPerGet(run, run.bareMemory, batch));
}

// Whether the module kept more in the batch than a heap's step and the limit per GET allow.
bool KeptTooMuch(const LoadRun& run, int batch) {
  const double gets = static_cast<double>(run.threads) * BatchGets(run.gets, batch);
  return KeptPerGet(run, batch) * gets >= kMemoryStepPerBatch + kMemoryLimitPerGet * gets;
}

// The figures under names an inventory tool can keep (the JSON report's "load").
void Report(const LoadRun& run, Figures& figures) {
  figures.Set("threads", std::to_string(run.threads));
  figures.Set("getsPerThread", std::to_string(run.gets));
  for (const auto& [name, timing] :
       {std::pair<const char*, const Timing*>{"module", &run.module}, {"bare", &run.bare}}) {
    figures.Set(std::string(name) + "GetsPerSecond", Number(PerSecond(run, *timing)));
    figures.Set(std::string(name) + "P50Ms", Number(Percentile(*timing, 0.5), 2));
    figures.Set(std::string(name) + "P99Ms", Number(Percentile(*timing, 0.99), 2));
  }
  const double bare = PerSecond(run, run.bare);
  figures.Set("moduleOverBareThroughput",
              bare > 0 ? Number(PerSecond(run, run.module) / bare, 2) : "0");
  figures.Set("memoryMeasure", sys::MemoryMeasureName());
  figures.Set("memoryBeforeBytes", std::to_string(run.moduleMemory.measured[0]));
  figures.Set("memoryAfterBytes", std::to_string(run.moduleMemory.measured[2]));
  figures.Set("memoryGrowthPerGetBytes", Number(GrowthPerGet(run, run.moduleMemory, 2)));
  figures.Set("memoryBatch1PerGetBytes", Number(GrowthPerGet(run, run.moduleMemory, 0)));
  figures.Set("memoryBatch2PerGetBytes", Number(GrowthPerGet(run, run.moduleMemory, 1)));
  figures.Set("bareMemoryPerGetBytes", Number(GrowthPerGet(run, run.bareMemory, 2)));
}

Outcome BodiesRight(CaseContext& context) {
  const LoadRun& run = TheLoadRun(context);
  Report(run, context.figures);
  const std::string expected = "every one of " + std::to_string(run.threads * run.gets) +
                               " GETs on " + std::to_string(run.threads) +
                               " threads answers 200 with the sample order's valid body";
  if (!run.bodyProblem.empty()) return Fail(expected, "the first body: " + run.bodyProblem);
  if (run.wrongBodies > 0) {
    return Fail(expected, std::to_string(run.wrongBodies) + " differed" +
                              (run.firstWrong.empty() ? "" : ", first: " + run.firstWrong));
  }
  return Pass(expected);
}

Outcome MemoryPerGet(CaseContext& context) {
  const LoadRun& run = TheLoadRun(context);
  const std::string expected = std::string("the ") + sys::MemoryMeasureName() +
                               " to level off after a warm-up: in at least one of two batches, " +
                               "less than " + Number(kMemoryLimitPerGet, 0) + " bytes per GET and " +
                               Number(kMemoryStepPerBatch / 1024, 0) +
                               " KB beyond what the bare XML library calls keep";
  for (const Memory* memory : {&run.moduleMemory, &run.bareMemory}) {
    for (std::int64_t measured : memory->measured) {
      if (measured < 0) return Fail(expected, "not measurable here");
    }
  }
  if (KeptTooMuch(run, 0) && KeptTooMuch(run, 1)) {
    return Fail(expected, Number(KeptPerGet(run, 0)) + " and " + Number(KeptPerGet(run, 1)) +
                              " bytes per GET beyond them (" +
                              std::to_string(run.threads * BatchGets(run.gets, 0)) + " and " +
                              std::to_string(run.threads * BatchGets(run.gets, 1)) +
                              " GETs; the bare calls grew by " +
                              Number(GrowthPerGet(run, run.bareMemory, 2)) + " per GET)");
  }
  return Pass(expected);
}

}  // namespace

GroupDef LoadGroup() {
  return {
      "load",
      240,
      {{"load-bodies-right", "GETs on several threads at once each answer 200 with the right body",
        BodiesRight},
       {"load-memory-per-get", "the process's memory does not grow with every GET", MemoryPerGet}},
      true};
}

}  // namespace check
