// The log thread as a host sees it, through the built module: what a GET costs at the default
// log level, how much memory the process holds after 1,000 and after many more GETs, and, with
// --stall_seconds=N, what the queue holds while the error service's writes are stuck for N
// seconds and GETs keep arriving at the most verbose level (--stall_threads=T callers, 8 by
// default). --resident_gets=N sets the longer count of the memory figure (100,000 unless given).
// The host answers from memory and records nothing, so its own cost and memory stay out of the
// figures.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "HostAnswer.h"
#include "HostSession.h"
#include "MemoryStream.h"
#include "ScriptHost.h"

namespace {

using namespace std::chrono_literals;

int gStallSeconds = 0;
int gStallThreads = 8;
long gResidentGets = 100'000;  // --resident_gets=1000000 for the full figure

// The bench's own flags, taken out before Google Benchmark reads the rest.
void TakeOwnFlags(int& argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--stall_seconds=", 16) == 0) {
      gStallSeconds = std::atoi(argv[i] + 16);
    } else if (std::strncmp(argv[i], "--resident_gets=", 16) == 0) {
      gResidentGets = std::max(1'000L, std::atol(argv[i] + 16));
    } else if (std::strncmp(argv[i], "--stall_threads=", 16) == 0) {
      gStallThreads = std::max(1, std::atoi(argv[i] + 16));
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
}

double ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// An open order of about 2 KB, as the host answers GetOrder.
std::string OrderAnswer() {
  std::string dishes;
  for (int n = 0; dishes.size() < 2000; ++n) {
    dishes += "<Dish guid=\"{D" + std::to_string(n) + "}\" code=\"" + std::to_string(100 + n) +
              "\" name=\"Блюдо " + std::to_string(n) +
              "\" uni=\"1\" price=\"350\" state=\"2\" quantity=\"1\"/>";
  }
  return hostsim::HostAnswer::OkWithErrorFields()
      .WithContent(
          "<Order guid=\"{O1}\" version=\"7\" finished=\"0\" totalPieces=\"3\">"
          "<Session line_guid=\"{S1}\">" +
          dishes + "</Session></Order>")
      .Text();
}

// Host buffers with their size in a header in front, and no bookkeeping beyond that.
class LeanHost : public hostsim::ScriptHost {
 public:
  std::int32_t QP6_CALL QueryInterface(const tGUID& IID, void** Obj) override {
    if (Obj != nullptr && xml != nullptr && IID == qp6::IID_iQP6XMLInterface) {
      xml->AddRef();
      *Obj = xml;
      return QP6_S_OK;
    }
    return ScriptHost::QueryInterface(IID, Obj);
  }
  void QP6_CALL SetBufferSize(void** Handle, std::int32_t Size) override {
    if (Handle == nullptr) return;
    std::free(*Handle == nullptr ? nullptr : static_cast<char*>(*Handle) - kHeader);
    *Handle = nullptr;
    if (Size <= 0) return;
    auto* block = static_cast<char*>(std::malloc(static_cast<std::size_t>(Size) + kHeader));
    if (block == nullptr) return;
    std::memcpy(block, &Size, sizeof Size);
    *Handle = block + kHeader;
  }
  std::int32_t QP6_CALL GetBufferSize(void* Handle) override {
    if (Handle == nullptr) return 0;
    std::int32_t size = 0;
    std::memcpy(&size, static_cast<char*>(Handle) - kHeader, sizeof size);
    return size;
  }

  iQP6XMLInterface* xml = nullptr;

 private:
  static constexpr std::size_t kHeader = 16;
};

class LeanXml : public hostsim::HostObject<iQP6XMLInterface> {
 public:
  explicit LeanXml(LeanHost& host)
      : HostObject<iQP6XMLInterface>(qp6::IID_iQP6XMLInterface),
        host_(host),
        answer_(OrderAnswer()) {}
  void QP6_CALL ProcessXMLCommand(std::int32_t, const char*, std::int32_t, void** Answer) override {
    host_.SetBufferSize(Answer, static_cast<std::int32_t>(answer_.size()));
    if (*Answer != nullptr) std::memcpy(*Answer, answer_.data(), answer_.size());
  }

 private:
  LeanHost& host_;
  const std::string answer_;
};

// The stand-in error service beside the module; its writes can be held up.
class ErrorService {
 public:
  ErrorService() {
    const auto path = std::filesystem::path(ZOLODLV_MODULE_PATH).parent_path() / "errors32.DLL";
    void* library = ::dlopen(path.c_str(), RTLD_NOW);
    stall_ = reinterpret_cast<void (*)(std::int32_t)>(::dlsym(library, "Errors32StallWrites"));
    if (stall_ == nullptr) throw std::runtime_error("no stall in " + path.string());
  }
  void Stall(bool on) { stall_(on ? 1 : 0); }

 private:
  void (*stall_)(std::int32_t) = nullptr;
};

// The module loaded once, as the host loads it.
class Module {
 public:
  Module() : xml_(host_), folder_(MakeFolder()), session_(ZOLODLV_MODULE_PATH) {
    host_.xml = &xml_;
    host_.intSysParams["#SYS#CheckDBVersion"] = 89;
    session_.Init();
  }
  ~Module() {
    session_.End();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // A delivery object of its own number that logs up to `level` into `logFile`.
  hostsim::ModuleObject Open(std::int32_t number, std::int32_t level,
                             const std::string& logFile) {
    host_.strParams[0] = (folder_ / logFile).string();
    host_.intParams[1] = level;
    return session_.Open(host_, hostsim::DeliveryRequest(number));
  }
  std::string LogText(const std::string& logFile) const {
    std::ifstream in(folder_ / logFile, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  static std::filesystem::path MakeFolder() {
    auto path = std::filesystem::temp_directory_path() /
                ("zolodlv-bench-module-log-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }

  LeanHost host_;
  LeanXml xml_;
  std::filesystem::path folder_;
  hostsim::HostSession session_;
};

iQP6HttpServerInterface* Http(const hostsim::ModuleObject& object) {
  return object.Get<iQP6HttpServerInterface>(qp6::IID_iQP6HttpServerInterface);
}

// Made and ended in main: DONEDLL must come while the module's own statics still live, which
// a static of this program, made after them, would not see to.
Module* gModule = nullptr;
Module& TheModule() { return *gModule; }

bool Get(iQP6HttpServerInterface* http) {
  static const std::u16string url = u"/zolo_getorder/B1.xml";
  hostsim::MemoryStream response;
  std::int32_t status = 0;
  http->getHTTPContent(url.c_str(), 0, nullptr, &response, &status);
  return status == 200;
}

// `count` GETs spread over `threads` callers; false if one did not answer 200.
bool GetMany(iQP6HttpServerInterface* http, long count, int threads) {
  std::atomic<long> left{count};
  std::atomic<bool> ok{true};
  std::vector<std::thread> callers;
  for (int t = 0; t < threads; ++t) {
    callers.emplace_back([&] {
      while (left.fetch_sub(1) > 0) {
        if (!Get(http)) ok = false;
      }
    });
  }
  for (std::thread& caller : callers) caller.join();
  return ok;
}

constexpr int kCallers = 8;

// Memory after the first 1,000 GETs and after --resident_gets (100,000 unless given), at the
// default log level.
void BM_ResidentAfterGets(benchmark::State& state) {
  hostsim::ModuleObject object = TheModule().Open(1, 0, "level0.log");
  iQP6HttpServerInterface* http = Http(object);
  for (auto _ : state) {
    state.counters["rss_start_MiB"] = ResidentMiB();
    if (!GetMany(http, 1'000, kCallers)) state.SkipWithError("a GET did not answer 200");
    state.counters["rss_1k_MiB"] = ResidentMiB();
    if (!GetMany(http, gResidentGets - 1'000, kCallers))
      state.SkipWithError("a GET did not answer 200");
    state.counters["rss_end_MiB"] = ResidentMiB();
    state.counters["gets"] = static_cast<double>(gResidentGets);
  }
}
BENCHMARK(BM_ResidentAfterGets)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// One GET at the default log level, where no line is written.
hostsim::ModuleObject gLevel0;
void OpenLevel0(const benchmark::State&) { gLevel0 = TheModule().Open(3, 0, "get.log"); }
void CloseLevel0(const benchmark::State&) { gLevel0.Release(); }
void BM_GetAtLevel0(benchmark::State& state) {
  iQP6HttpServerInterface* http = Http(gLevel0);
  for (auto _ : state) {
    if (!Get(http)) state.SkipWithError("the GET did not answer 200");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetAtLevel0)
    ->Setup(OpenLevel0)
    ->Teardown(CloseLevel0)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->Threads(1)
    ->Threads(kCallers);

long CountAfter(const std::string& log, const std::string& what) {
  long sum = 0;
  for (std::size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1))
    sum += std::atol(log.c_str() + at + what.size());
  return sum;
}

// GETs at level 2 while the service's writes are stuck; then the service comes back and the
// object goes, which writes (or counts) what the queue held.
void BM_StalledService(benchmark::State& state) {
  ErrorService service;
  hostsim::ModuleObject object = TheModule().Open(2, 2, "stalled.log");
  iQP6HttpServerInterface* http = Http(object);
  Get(http);  // the first lines reach the service before it stalls
  for (auto _ : state) {
    const double before = ResidentMiB();
    service.Stall(true);
    std::atomic<bool> serving{true};
    std::atomic<long> gets{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < gStallThreads; ++t) {
      callers.emplace_back([&] {
        while (serving.load()) {
          Get(http);
          ++gets;
        }
      });
    }
    std::this_thread::sleep_for(std::chrono::seconds(gStallSeconds));
    serving = false;
    for (std::thread& caller : callers) caller.join();
    state.counters["rss_growth_MiB"] = ResidentMiB() - before;
    state.counters["gets"] = static_cast<double>(gets.load());
    service.Stall(false);
    const auto start = std::chrono::steady_clock::now();
    object.Release();
    state.counters["release_s"] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const std::string log = TheModule().LogText("stalled.log");
  long lines = 0;
  for (char c : log) lines += c == '\n' ? 1 : 0;
  state.counters["lines_written"] = static_cast<double>(lines);
  state.counters["lines_dropped"] =
      static_cast<double>(CountAfter(log, " Log queue full, lines dropped: "));
  state.counters["lines_left_at_stop"] =
      static_cast<double>(CountAfter(log, " Log stopped, lines not written: "));
}

}  // namespace

int main(int argc, char** argv) {
  TakeOwnFlags(argc, argv);
  if (gStallSeconds > 0) {
    benchmark::RegisterBenchmark("BM_StalledService", BM_StalledService)
        ->Iterations(1)
        ->Unit(benchmark::kSecond)
        ->UseRealTime();
  }
  benchmark::Initialize(&argc, argv);
  Module module;
  gModule = &module;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
