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

// What the process may keep per GET: a module that keeps nothing stays far below it, one that
// keeps a string of each request's text, far above.
constexpr double kMemoryLimitPerGet = 512;
// What the process may grow by whatever the number of GETs: the measures count whole pages,
// and the allocator keeps what its threads' arenas took. A short run (--quick) of a module
// that keeps nothing grew by five pages; without this, 40 GETs could not tell that from a leak.
constexpr double kMemoryAllowance = 256 * 1024;

struct Timing {
  double seconds = 0;
  std::vector<double> milliseconds;  // one per GET
};

struct LoadRun {
  int threads = 0;
  int gets = 0;
  Timing module;
  Timing bare;
  std::int64_t memoryBefore = 0;
  std::int64_t memoryAfter = 0;
  int wrongBodies = 0;
  std::string firstWrong;
  std::string bodyProblem;
};

// Whether the threads of a run initialise COM themselves: the bare XML calls need it, while
// the module is called as a host calls it, from threads that have not.
enum class ThreadCom { Left, Initialised };

// Runs `work` on `threads` threads, `warmUp` times each untimed and then `gets` times each
// timed; `between` runs once between the two phases and `after` once at the end, on one thread
// while the others wait.
Timing OnThreads(ThreadCom com, int threads, int warmUp, int gets,
                 const std::function<void(int)>& work, const std::function<void()>& between,
                 const std::function<void()>& after) {
  Timing timing;
  std::vector<std::vector<double>> each(static_cast<std::size_t>(threads));
  Clock::time_point start;
  Barrier ready(threads, [&] {
    between();
    start = Clock::now();
  });
  Barrier done(threads, [&] {
    timing.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    after();
  });
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      std::optional<sys::XmlThread> apartment;
      if (com == ThreadCom::Initialised) apartment.emplace();
      for (int i = 0; i < warmUp; ++i) work(t);
      ready.ArriveAndWait();
      auto& mine = each[static_cast<std::size_t>(t)];
      for (int i = 0; i < gets; ++i) {
        const Clock::time_point begin = Clock::now();
        work(t);
        mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
      }
      done.ArriveAndWait();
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
  run.module = OnThreads(
      ThreadCom::Left, run.threads, std::min(run.gets, 10), run.gets, get,
      [&] { run.memoryBefore = sys::MemoryInUse(); },
      [&] { run.memoryAfter = sys::MemoryInUse(); });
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
  run.bare = OnThreads(
      ThreadCom::Initialised, run.threads, std::min(run.gets, 10), run.gets, work, [] {}, [] {});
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

double GrowthPerGet(const LoadRun& run) {
  return static_cast<double>(run.memoryAfter - run.memoryBefore) / (run.threads * run.gets);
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
  figures.Set("memoryBeforeBytes", std::to_string(run.memoryBefore));
  figures.Set("memoryAfterBytes", std::to_string(run.memoryAfter));
  figures.Set("memoryGrowthPerGetBytes", Number(GrowthPerGet(run)));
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
                               " to grow by less than " + Number(kMemoryLimitPerGet, 0) +
                               " bytes per GET beyond " + Number(kMemoryAllowance / 1024, 0) +
                               " KB";
  if (run.memoryBefore < 0 || run.memoryAfter < 0) return Fail(expected, "not measurable here");
  const double gets = static_cast<double>(run.threads) * run.gets;
  const double growth = static_cast<double>(run.memoryAfter - run.memoryBefore);
  if (growth >= kMemoryAllowance + kMemoryLimitPerGet * gets) {
    return Fail(expected, Number(GrowthPerGet(run)) + " bytes per GET (" +
                              Number(growth / 1024, 0) + " KB over " + Number(gets, 0) + " GETs)");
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
