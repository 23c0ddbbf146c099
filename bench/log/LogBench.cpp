// What logging costs. Log from one and from four calling threads: nanoseconds per call on the
// caller's side, while the log thread drains behind them, for a line that is written and for
// one above the configured level. The drain rate: lines per second
// that go from the queue to the error service (errors32.DLL beside this program, which
// appends each line to a file and flushes it).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "logging/LogThreadUnit.h"

namespace {

using logging::TLogThread;

// A line as the delivery handlers write it: a time stamp, the step, the request's URL.
const std::u16string kLine =
    u"23.12.2026 17:29:17:123 getHTTPContent2: URL=/zolo_getorder/4711-0815-2026.xml";
constexpr int kWritten = 1;  // the line's level; the loggers below write levels up to 2

class LogFolder {
 public:
  LogFolder()
      : path_(std::filesystem::temp_directory_path() /
              ("zolodlv-bench-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~LogFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::u16string File(const std::string& name) const {
    std::string path = (path_ / name).string();
    return std::u16string(path.begin(), path.end());
  }

 private:
  std::filesystem::path path_;
};

LogFolder& Folder() {
  static LogFolder folder;
  return folder;
}

std::unique_ptr<TLogThread> sharedLog;

void StartSharedLog(const benchmark::State&) {
  sharedLog = std::make_unique<TLogThread>(2, Folder().File("callers.log"), false);
}

// Outside the timing: the destructor writes what is still queued.
void StopSharedLog(const benchmark::State&) { sharedLog.reset(); }

void BM_LogCallerSide(benchmark::State& state) {
  for (auto _ : state) sharedLog->Log(kWritten, kLine);
  state.SetItemsProcessed(state.iterations());
}
// A fixed count per thread keeps the queue, which grows while callers outrun the service,
// at a bounded size.
BENCHMARK(BM_LogCallerSide)
    ->Setup(StartSharedLog)
    ->Teardown(StopSharedLog)
    ->Iterations(200000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Threads(1)
    ->Threads(4);

// A line above the configured level (here 0), as most of a request's lines are by default:
// what the caller pays for a line that is never written.
std::unique_ptr<TLogThread> quietLog;
void StartQuietLog(const benchmark::State&) {
  quietLog = std::make_unique<TLogThread>(0, Folder().File("quiet.log"), false);
}
void StopQuietLog(const benchmark::State&) { quietLog.reset(); }

void BM_LogUnwrittenLine(benchmark::State& state) {
  for (auto _ : state) quietLog->Log(2, kLine);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogUnwrittenLine)
    ->Setup(StartQuietLog)
    ->Teardown(StopQuietLog)
    ->UseRealTime()
    ->Threads(1)
    ->Threads(4);

// From the first line queued to the last one handed to the service: a burst of range(0)
// lines, written (range(1) = 1) or filtered out by their level (0).
void BM_DrainRate(benchmark::State& state) {
  const auto lines = static_cast<int>(state.range(0));
  const int logLevel = state.range(1) != 0 ? 2 : 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto log = std::make_unique<TLogThread>(logLevel, Folder().File("drain.log"), false);
    state.ResumeTiming();
    for (int i = 0; i < lines; ++i) log->Log(kWritten, kLine);
    log.reset();  // returns once every queued line has been handled
  }
  state.SetItemsProcessed(state.iterations() * lines);
  state.SetLabel(state.range(1) != 0 ? "written" : "filtered by level");
}
BENCHMARK(BM_DrainRate)
    ->Args({50000, 1})
    ->Args({50000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
