#include "Runner.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>

#include "Apartment.h"
#include "Case.h"
#include "CheckHost.h"
#include "HostSystem.h"
#include "Options.h"
#include "Report.h"
#include "Results.h"
#include "System.h"

namespace check {
namespace {

std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// A folder of the check's own under the system's temporary folder.
std::string NewWorkFolder() {
  std::random_device random;
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path folder = base / ("zolodlv-check-" + std::to_string(random()));
    if (std::filesystem::create_directory(folder)) return Utf8Of(folder);
  }
  throw std::runtime_error("no temporary folder of its own could be made");
}

const GroupDef* FindGroup(const std::string& name) {
  for (const GroupDef& group : Groups()) {
    if (name == group.name) return &group;
  }
  return nullptr;
}

std::string ResultsFile(const Settings& settings, const GroupDef& group) {
  return Utf8Of(PathOf(settings.workDir) / (std::string(group.name) + ".results"));
}

// The result of a case that --only leaves out or --skip names; none for a case that runs.
std::optional<CaseResult> NotRun(const Settings& settings, const GroupDef& group,
                                 const CaseDef& def) {
  CaseResult result;
  result.group = group.name;
  result.name = def.name;
  if (!Selected(settings, def.name)) {
    result.verdict = Verdict::NotSelected;
  } else if (const std::string* reason = SkipReason(settings, def.name)) {
    result.verdict = Verdict::Skipped;
    result.reason = *reason;
  } else {
    return std::nullopt;
  }
  return result;
}

// A group none of whose cases runs needs no process: its results are the cases not run.
std::optional<GroupResults> NoneRuns(const Settings& settings, const GroupDef& group) {
  GroupResults results;
  for (const CaseDef& def : group.cases) {
    std::optional<CaseResult> notRun = NotRun(settings, group, def);
    if (!notRun) return std::nullopt;
    results.cases.push_back(std::move(*notRun));
  }
  return results;
}

// One case on a new thread of that kind, as a host's HTTP thread calls the module.
Outcome RunOnThread(hostsim::os::Apartment apartment, const CaseDef& def, CaseContext& context) {
  Outcome outcome;
  try {
    hostsim::os::RunOnThreadIn(apartment, [&] { outcome = def.run(context); });
  } catch (const std::exception& e) {
    outcome = Fail("the case to run to its end", std::string("it stopped: ") + e.what());
  }
  return outcome;
}

// The case on a thread without COM and, for a group that asks, on one of every other kind; the
// first failure names the kind of thread.
Outcome RunCase(const GroupDef& group, const CaseDef& def, CaseContext& context) {
  using hostsim::os::Apartment;
  if (!group.inEveryApartment) return RunOnThread(Apartment::None, def, context);
  Outcome outcome;
  for (const Apartment apartment : hostsim::os::kEveryApartment) {
    outcome = RunOnThread(apartment, def, context);
    if (!outcome.passed) {
      outcome.got = std::string("on ") + hostsim::os::ApartmentName(apartment) + ": " + outcome.got;
      return outcome;
    }
  }
  outcome.expected +=
      ", on a thread without COM, in a single-threaded apartment and in the "
      "multi-threaded apartment";
  return outcome;
}

// In a group's process: its cases from the first one asked for, each result written at once.
// The process's own thread never initialises COM: each case calls the module from threads of
// its own, and the check's own XML work does its COM on threads of its own (Schema.h).
int RunGroup(const Settings& settings) {
  sys::PrepareGroupProcess();
  const GroupDef* group = FindGroup(settings.group);
  if (group == nullptr) return 3;
  ModuleUnderCheck module(settings);
  const std::string file = ResultsFile(settings, *group);
  for (std::size_t i = settings.firstCase; i < group->cases.size(); ++i) {
    const CaseDef& def = group->cases[i];
    if (std::optional<CaseResult> notRun = NotRun(settings, *group, def)) {
      AppendResult(file, *notRun, Figures());
      continue;
    }
    Figures figures;
    CaseContext context{settings, module, figures};
    const auto start = std::chrono::steady_clock::now();
    const Outcome outcome = RunCase(*group, def, context);
    CaseResult result;
    result.name = def.name;
    result.verdict = outcome.passed ? Verdict::Passed : Verdict::Failed;
    result.expected = outcome.expected;
    result.got = outcome.got;
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    AppendResult(file, result, figures);
  }
  return 0;
}

// The last lines a group's process wrote (a sanitizer's report, a run time's message).
std::string OutputTail(const std::string& output) {
  std::ifstream in(PathOf(output), std::ios::binary);
  std::stringstream read;
  read << in.rdbuf();
  std::string text = read.str();
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (text.size() > 400) text = "..." + text.substr(text.size() - 400);
  return text;
}

// Runs a group in processes of its own: a process that ends before its last case is the FAIL
// of the case in progress, and the group goes on in a new process from the case after it. A
// process that finishes its cases but then fails to end cleanly fails its last case.
GroupResults RunGroupProcesses(const Settings& settings, const GroupDef& group) {
  const std::string file = ResultsFile(settings, group);
  const std::string output = Utf8Of(PathOf(settings.workDir) / (std::string(group.name) + ".out"));
  int limit = group.timeLimitSeconds;
  if (group.scalesWithLoad) {
    const double load = static_cast<double>(settings.threads) * settings.gets / 800.0;
    if (load > 1) limit = static_cast<int>(limit * load);
  }
  std::size_t first = 0;
  sys::ChildEnd end;
  bool lastCaseByProcess = false;
  while (first < group.cases.size()) {
    end = sys::RunSelf(GroupArguments(settings, group.name, first), output, limit);
    const std::size_t done = ReadResults(file).cases.size();
    if (done >= group.cases.size()) {
      lastCaseByProcess = true;
      break;
    }
    CaseResult failure;
    failure.name = group.cases[done].name;
    failure.processEnded = true;
    failure.expected = "an answer, and the process to go on";
    failure.got = "the process ended in this case: " + end.description;
    if (const std::string tail = OutputTail(output); !tail.empty()) {
      failure.got += "; its last output: " + tail;
    }
    AppendResult(file, failure, Figures());
    first = done + 1;
  }
  GroupResults results = ReadResults(file);
  for (CaseResult& result : results.cases) result.group = group.name;
  const bool cleanEnd = end.normalExit && !end.timedOut && end.code == 0;
  if (!cleanEnd && lastCaseByProcess && !results.cases.empty()) {
    CaseResult& last = results.cases.back();
    last.verdict = Verdict::Failed;
    last.processEnded = true;
    if (last.expected.empty()) last.expected = "the group's process to end cleanly";
    last.got += (last.got.empty() ? "" : "; ") + std::string("then the group's process ended: ") +
                end.description + "; its last output: " + OutputTail(output);
  }
  return results;
}

// Prints a group's results and adds them to the report, each with its case's description;
// the cases --only leaves out are in neither.
void AddToReport(const GroupDef& group, GroupResults results, Report& report) {
  for (CaseResult& result : results.cases) {
    if (result.verdict == Verdict::NotSelected) continue;
    for (const CaseDef& def : group.cases) {
      if (result.name == def.name) result.description = def.description;
    }
    sys::Print(CaseLine(result));
    report.cases.push_back(std::move(result));
  }
  for (const auto& [name, value] : results.figures.All()) report.figures.Set(name, value);
}

void WriteJson(const std::string& path, const Report& report) {
  std::ofstream out(PathOf(path), std::ios::binary);
  out << JsonText(report);
  if (!out) sys::Print("the JSON report could not be written to " + path + "\n");
}

// Loads the module once without starting it: a module that cannot be loaded at all ends the
// check with the system's reason.
std::string LoadFailure(const std::string& path) {
  hostsim::ModuleLoader probe(path);
  if (probe.LoadErrorCode() == 0) return {};
  return sys::LoadErrorText(probe.LoadErrorCode(), probe.Error());
}

// What the report says before any case: the check, the run, the host it plays, the system,
// the module's file and the host's error service.
Report NewReport(const Settings& settings) {
  Report report;
  report.checkVersion = ZOLODLV_CHECK_VERSION;
  report.checkSha256 = sys::FileSha256(Utf8Of(hostsim::os::ExecutablePath(nullptr)));
  const sys::LocalTime now = sys::Now();
  report.startedAt = Iso8601(now);
  report.timeZone = now.zoneName;
  report.computer = sys::ComputerName();
  report.arguments = settings.arguments;
  report.databaseVersion = kDatabaseVersion;
  report.interfaceVersion = hostsim::DeliveryRequest().interfaceVersion;
  report.environment = sys::Describe(settings.modulePath);
  if (!settings.hostFolder.empty()) {
    const std::string path = Utf8Of(PathOf(sys::FullPath(settings.hostFolder)) / "errors32.DLL");
    report.hostErrorService = HostErrorService{path, sys::ExamineLibrary(path)};
  }
  return report;
}

int RunCheck(Settings settings) {
  const auto start = std::chrono::steady_clock::now();
  if (settings.modulePath.empty()) {
    settings.modulePath =
        Utf8Of(hostsim::os::ExecutablePath(nullptr).parent_path() / hostsim::os::ModuleFileName());
  }
  settings.modulePath = sys::FullPath(settings.modulePath);
  Report report = NewReport(settings);
  sys::Print(HeaderText(report));
  report.loadFailure = LoadFailure(settings.modulePath);
  if (report.loadFailure.empty()) {
    settings.workDir = NewWorkFolder();
    report.tempFolder = Utf8Of(PathOf(settings.workDir).parent_path());
    try {
      WriteErrorService(settings.workDir);
      for (const GroupDef& group : Groups()) {
        std::optional<GroupResults> notRun = NoneRuns(settings, group);
        AddToReport(group, notRun ? std::move(*notRun) : RunGroupProcesses(settings, group),
                    report);
      }
    } catch (const std::exception& e) {
      report.loadFailure = e.what();
    }
    std::error_code ignored;
    std::filesystem::remove_all(PathOf(settings.workDir), ignored);
  }
  report.runSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  sys::Print(FiguresText(report.figures));
  sys::Print(RunText(report));
  sys::Print("\n");
  sys::Print(SummaryLine(report));
  if (!settings.jsonPath.empty()) WriteJson(settings.jsonPath, report);
  return ExitCode(report);
}

// The first name that --only or --skip gives and no case has; empty when there is none.
std::string UnknownCaseName(const Settings& settings) {
  std::vector<std::string> names = settings.only;
  for (const auto& [name, reason] : settings.skips) names.push_back(name);
  for (const std::string& name : names) {
    if (!CaseExists(name)) return name;
  }
  return {};
}

}  // namespace

int Main(const std::vector<std::string>& args) {
  std::string error;
  const std::optional<Settings> settings = ParseOptions(args, &error);
  if (!settings) {
    sys::Print("zolodlv-check: " + error + "\n\n" + HelpText());
    return 2;
  }
  if (settings->help) {
    sys::Print(HelpText());
    return 0;
  }
  if (settings->list) {
    sys::Print(CaseList());
    return 0;
  }
  if (const std::string unknown = UnknownCaseName(*settings); !unknown.empty()) {
    sys::Print("zolodlv-check: no case is named \"" + unknown +
               "\" (zolodlv-check --list names every case)\n");
    return 2;
  }
  if (!settings->group.empty()) return RunGroup(*settings);
  return RunCheck(*settings);
}

}  // namespace check
