// What a GET's XML work costs in time and memory on this system's MSXML 6, made three ways on
// the same documents, so that what the module adds can be told from what MSXML itself costs:
//   module   the built DLL through its HTTP slot, driven by a lean host that answers from memory
//   bare     the MSXML calls the module makes for one GET, written out plainly in one function
//            (it also reports, once, the output document's references around the transformation)
//   minimal  the fewest calls that do the same work: load both, transform, serialise
// Each thread joins a single-threaded apartment once and makes its rounds; the figures are the
// wall time, the CPU time, the mean, 99th-percentile and longest round, the growth of the
// process's private memory per round after a warm-up, and the blocks of COM task memory (BSTRs,
// VARIANT arrays) left allocated per round, counted by a malloc spy.
//
// Usage: bench_wine_msxml MODE ANSWER THREADS ROUNDS [spy]   (ANSWER: order | error)
// With "spy", COM task memory is counted; the spy serialises every CoTaskMemAlloc, so its runs
// are for counting, not for time. Run under wine with OANOCACHE=1, so that freed BSTRs go back
// at once and the spy sees them.
#include <msxml2.h>
#include <objbase.h>
#include <oleauto.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <latch>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "HostAnswer.h"
#include "WideText.h"
#include "bare_get.h"
#include "module_get.h"

namespace {

// --- The documents ---------------------------------------------------------------------------

// An open order of about 2 KB, the size of a usual one, with the host's attributes. Built by
// appending: GCC 12's -Wrestrict warns wrongly on a literal + std::string in optimised builds.
std::string OrderAnswer() {
  std::string order =
      "<Order "
      "guid=\"{O1}\" version=\"7\" finished=\"0\" totalPieces=\"3\" code=\"55\"><Waiter "
      "code=\"9\" name=\"Анна\"/><Customer phone=\"1\"><Address street=\"Ленина\"/>"
      "</Customer><Session line_guid=\"{S1}\">";
  for (int n = 0; n < 8; ++n) {
    order.append("<Dish guid=\"{D").append(std::to_string(n)).append("-0000}\" code=\"");
    order.append(std::to_string(100 + n)).append("\" name=\"Блюдо ").append(std::to_string(n));
    order.append(
        "\" uni=\"1\" price=\"350\" state=\"2\" quantity=\"1\"><Prop name=\"c\" "
        "value=\"без лука\"/></Dish>");
  }
  order.append("</Session></Order>");
  return hostsim::HostAnswer::OpenOrder(order).WithDeclaration("UTF-8").Text();
}

// The host's answer for an id it does not know: the module answers 404.
std::string ErrorAnswer() { return hostsim::HostAnswer::NotFound().Text(); }

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in && text.str().empty()) throw std::runtime_error(std::string("cannot read ") + path);
  return text.str();
}

// --- Counting COM task memory ------------------------------------------------------------------

// Counts the blocks CoTaskMemAlloc hands out and takes back (BSTRs among them, with the BSTR
// cache off).
class CountingSpy : public IMallocSpy {
 public:
  long Outstanding() const { return outstanding_.load(); }
  long Allocated() const { return allocated_.load(); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (riid == IID_IUnknown || riid == IID_IMallocSpy) {
      *object = static_cast<IMallocSpy*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  SIZE_T STDMETHODCALLTYPE PreAlloc(SIZE_T request) override { return request; }
  void* STDMETHODCALLTYPE PostAlloc(void* actual) override {
    if (actual != nullptr) {
      ++outstanding_;
      ++allocated_;
    }
    return actual;
  }
  void* STDMETHODCALLTYPE PreFree(void* request, BOOL spyed) override {
    if (request != nullptr && spyed) --outstanding_;
    return request;
  }
  void STDMETHODCALLTYPE PostFree(BOOL /*spyed*/) override {}
  SIZE_T STDMETHODCALLTYPE PreRealloc(void* request, SIZE_T size, void** newRequest,
                                      BOOL spyed) override {
    if (spyed && request != nullptr) --outstanding_;
    *newRequest = request;
    return size;
  }
  void* STDMETHODCALLTYPE PostRealloc(void* actual, BOOL /*spyed*/) override {
    if (actual != nullptr) ++outstanding_;
    return actual;
  }
  void* STDMETHODCALLTYPE PreGetSize(void* request, BOOL /*spyed*/) override { return request; }
  SIZE_T STDMETHODCALLTYPE PostGetSize(SIZE_T actual, BOOL /*spyed*/) override { return actual; }
  void* STDMETHODCALLTYPE PreDidAlloc(void* request, BOOL /*spyed*/) override { return request; }
  int STDMETHODCALLTYPE PostDidAlloc(void* /*request*/, BOOL /*spyed*/, int actual) override {
    return actual;
  }
  void STDMETHODCALLTYPE PreHeapMinimize() override {}
  void STDMETHODCALLTYPE PostHeapMinimize() override {}

 private:
  std::atomic<long> outstanding_{0};
  std::atomic<long> allocated_{0};
};

CountingSpy gSpy;

// --- Running and measuring -----------------------------------------------------------------

struct Figures {
  std::vector<double> roundMs;
};

// The process's committed private memory, by a walk over its address space: every heap's pages
// count, whichever allocator (the C run time's, the process heap, MSXML's) holds them, and it
// reads the same on Windows and under wine (whose GetProcessMemoryInfo gives no private usage).
std::size_t PrivateBytes() {
  std::size_t committed = 0;
  MEMORY_BASIC_INFORMATION region{};
  for (const char* at = nullptr;
       VirtualQuery(at, &region, sizeof region) == sizeof region && region.RegionSize > 0;
       at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) committed += region.RegionSize;
  }
  return committed;
}

double CpuSeconds() {
  FILETIME created;
  FILETIME exited;
  FILETIME kernel;
  FILETIME user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto seconds = [](const FILETIME& t) {
    return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) |
                               t.dwLowDateTime) /
           1e7;
  };
  return seconds(kernel) + seconds(user);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) {
    std::fprintf(stderr, "usage: %s module|bare|minimal order|error THREADS ROUNDS [spy]\n",
                 argv[0]);
    return 2;
  }
  const std::string mode = argv[1];
  const std::string answerText = std::string(argv[2]) == "order" ? OrderAnswer() : ErrorAnswer();
  const int threads = std::atoi(argv[3]);
  const int rounds = std::atoi(argv[4]);
  const std::wstring answer = hostsim::os::Utf16(answerText);
  const std::wstring stylesheet = hostsim::os::Utf16(ReadFile("order.xsl"));

  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const bool spy = argc == 6 && std::string(argv[5]) == "spy";
  if (spy && FAILED(CoRegisterMallocSpy(&gSpy))) {
    std::fprintf(stderr, "no malloc spy: task memory not counted\n");
  }
  std::unique_ptr<winbench::ModuleGet> module;
  if (mode == "module") module = std::make_unique<winbench::ModuleGet>(answerText);
  auto get = [&]() -> int {
    if (mode == "module") return module->Get();
    if (mode == "bare") return bare::BareGet(answer, stylesheet);
    return bare::MinimalGet(answer, stylesheet);
  };

  // Every thread makes its warm-up rounds first (what COM, MSXML and the module set up for good,
  // per process or per thread, falls there), then all wait until the memory is read, and make
  // the timed rounds.
  const int warmup = std::max(3, rounds / 10);
  std::vector<Figures> figures(static_cast<std::size_t>(threads));
  std::atomic<int> status{0};
  std::latch warmedUp(threads);
  std::latch go(1);
  std::latch finished(threads);
  std::latch leave(1);
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
      for (int r = 0; r < warmup; ++r) get();
      warmedUp.count_down();
      go.wait();
      std::vector<double>& roundMs = figures[static_cast<std::size_t>(t)].roundMs;
      roundMs.reserve(static_cast<std::size_t>(rounds));
      for (int r = 0; r < rounds; ++r) {
        const auto started = std::chrono::steady_clock::now();
        status = get();
        roundMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                .count());
      }
      // The memory is read before the threads end: what a thread's end gives back or keeps is
      // not a round's.
      finished.count_down();
      leave.wait();
    });
  }
  warmedUp.wait();
  const std::size_t memoryBefore = PrivateBytes();
  const long blocksBefore = gSpy.Outstanding();
  const long allocatedBefore = gSpy.Allocated();
  const double cpuBefore = CpuSeconds();
  const auto started = std::chrono::steady_clock::now();
  go.count_down();
  finished.wait();
  const double wallS =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const double cpuS = CpuSeconds() - cpuBefore;
  const long blocksAfter = gSpy.Outstanding();
  const long allocatedDuring = gSpy.Allocated() - allocatedBefore;
  const std::size_t memoryAfter = PrivateBytes();
  leave.count_down();
  for (std::thread& worker : workers) worker.join();

  std::vector<double> all;
  for (const Figures& f : figures) all.insert(all.end(), f.roundMs.begin(), f.roundMs.end());
  std::sort(all.begin(), all.end());
  double sum = 0;
  for (double ms : all) sum += ms;
  const double requests = static_cast<double>(all.size());
  const double p99 = all.empty() ? 0 : all[std::min(all.size() - 1, all.size() * 99 / 100)];
  std::printf(
      "%-8s %-5s threads %3d rounds %5d status %d | wall %7.2f s cpu %7.2f s | mean %7.2f ms "
      "p99 %8.2f ms max %8.2f ms | private %+6.0f B/round",
      mode.c_str(), argv[2], threads, rounds, status.load(), wallS, cpuS, sum / requests, p99,
      all.empty() ? 0 : all.back(),
      (static_cast<double>(memoryAfter) - static_cast<double>(memoryBefore)) / requests);
  if (spy) {
    std::printf(" | task memory %+.2f of %.1f blocks/round",
                static_cast<double>(blocksAfter - blocksBefore) / requests,
                static_cast<double>(allocatedDuring) / requests);
  }
  std::printf("\n");
  module.reset();
  if (spy) CoRevokeMallocSpy();
  return 0;
}
