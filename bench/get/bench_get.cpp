// What one GET costs: the module driven through its slots by a scripted host that answers
// from memory, against the bare libxml2/libxslt work the module cannot avoid on the same
// documents (parse the answer, parse and compile the stylesheet, transform, serialise).
// Prints the ratio of the two for each answer size.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

#include "MemoryStream.h"
#include "ModuleLoader.h"
#include "ScriptHost.h"
#include "ScriptXml.h"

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
      "<QP6QueryResult Status=\"Ok\" ErrorText=\"\" QP6ErrorN=\"0\"><Order guid=\"{O1}\" "
      "version=\"7\" finished=\"0\" totalPieces=\"3\" code=\"55\"><Waiter code=\"9\" "
      "name=\"Анна\"/><Table code=\"12\"/><ExternalProps><Prop name=\"101\" value=\"B1\"/>"
      "</ExternalProps>";
  for (int s = 0; s < 3; ++s) {
    order += "<Session line_guid=\"{S" + std::to_string(s) + "}\">" + lines[s] + "</Session>";
  }
  return order + "</Order></QP6QueryResult>";
}

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

constexpr std::size_t kSizes[] = {2'000, 20'000, 200'000};

// The external id of the order of that size. Built by appending: GCC 12's -Wrestrict warns
// wrongly on a literal + std::string in optimised builds.
std::string OrderId(std::size_t size) {
  std::string id("B");
  id += std::to_string(size);
  return id;
}

// The module loaded once, as the host loads it, with one delivery object.
class LoadedModule {
 public:
  LoadedModule() : module_(ZOLODLV_MODULE_PATH), xml_(host_) {
    if (!module_.Loaded()) throw std::runtime_error(module_.Error());
    host_.intSysParams["#SYS#CheckDBVersion"] = 89;
    for (std::size_t size : kSizes) xml_.Script(OrderId(size) + "\"", OrderAnswer(size));
    host_.served.push_back({IID_iQP6XMLInterface, {&xml_, 0}});
    tDLLInfo info{};
    std::int32_t error = 0;
    module_.INITDLL(0, 0, 3, 0, &info, &error);
    std::int32_t version = 22;
    IQP6Unknown* object = nullptr;
    if (module_.GetQP6ServerInterface(&version, &host_, 1, &object) != 0 || object == nullptr) {
      throw std::runtime_error("the module gave no interface object");
    }
    void* http = nullptr;
    object->QueryInterface(IID_iQP6HttpServerInterface, &http);
    object->Release();
    http_ = static_cast<iQP6HttpServerInterface*>(http);
    if (http_ == nullptr) throw std::runtime_error("no HTTP interface");
  }
  ~LoadedModule() {
    http_->Release();
    module_.DONEDLL();
  }

  std::int32_t Get(const std::u16string& url, hostsim::MemoryStream& response) {
    std::int32_t status = 0;
    http_->getHTTPContent(url.c_str(), 0, nullptr, &response, &status);
    return status;
  }

 private:
  hostsim::ModuleLoader module_;
  hostsim::ScriptHost host_;
  hostsim::ScriptXml xml_;
  iQP6HttpServerInterface* http_ = nullptr;
};

LoadedModule& Module() {
  static LoadedModule module;
  return module;
}

void GetThroughModule(benchmark::State& state) {
  const std::size_t size = static_cast<std::size_t>(state.range(0));
  const std::string id = OrderId(size);
  const std::u16string url = u"/zolo_getorder/" + std::u16string(id.begin(), id.end()) + u".xml";
  std::size_t body = 0;
  for (auto _ : state) {
    hostsim::MemoryStream response;
    if (Module().Get(url, response) != 200) state.SkipWithError("the GET did not answer 200");
    body = response.Bytes().size();
  }
  state.counters["answer_bytes"] = static_cast<double>(OrderAnswer(size).size());
  state.counters["body_bytes"] = static_cast<double>(body);
}

void BareLibraryWork(benchmark::State& state) {
  const std::string answer = OrderAnswer(static_cast<std::size_t>(state.range(0)));
  const std::string stylesheet = ReadFile(ZOLODLV_STYLESHEET_PATH);
  for (auto _ : state) {
    xmlDoc* source = xmlReadMemory(answer.data(), static_cast<int>(answer.size()), nullptr, nullptr,
                                   XML_PARSE_NONET);
    xmlDoc* styleDoc = xmlReadMemory(stylesheet.data(), static_cast<int>(stylesheet.size()),
                                     nullptr, nullptr, XML_PARSE_NONET);
    xsltStylesheet* style = xsltParseStylesheetDoc(styleDoc);
    xmlDoc* result = xsltApplyStylesheet(style, source, nullptr);
    xmlChar* text = nullptr;
    int length = 0;
    xmlDocDumpMemoryEnc(result, &text, &length, "UTF-8");
    benchmark::DoNotOptimize(text);
    xmlFree(text);
    xmlFreeDoc(result);
    xsltFreeStylesheet(style);
    xmlFreeDoc(source);
  }
}

BENCHMARK(GetThroughModule)->Arg(2'000)->Arg(20'000)->Arg(200'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareLibraryWork)->Arg(2'000)->Arg(20'000)->Arg(200'000)->Unit(benchmark::kMicrosecond);

// Keeps each run's time per iteration so that the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // A single run's time, or the median when repetitions are asked for.
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Iteration || median) {
        times_[run.run_name.str()] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    std::printf("\nGET through the module / bare library work:\n");
    for (std::size_t size : kSizes) {
      const auto module = times_.find("GetThroughModule/" + std::to_string(size));
      const auto bare = times_.find("BareLibraryWork/" + std::to_string(size));
      if (module == times_.end() || bare == times_.end() || bare->second <= 0) continue;
      std::printf("  answer ~%6zu bytes: %.2f\n", size, module->second / bare->second);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
