#include "Runner.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <system_error>

#include "Apartment.h"
#include "Case.h"
#include "CheckHost.h"
#include "FileKind.h"
#include "HostSystem.h"
#include "Options.h"
#include "Paths.h"
#include "Report.h"
#include "Results.h"
#include "System.h"
#include "WorkFolder.h"

namespace check {
namespace {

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

// Where a group's process that crashes leaves its dump, if it can write one.
std::string CrashDumpFile(const Settings& settings, const std::string& group) {
  return Utf8Of(PathOf(settings.workDir) / (group + "-crash" + sys::DumpExtension()));
}

// In a group's process: its cases from the first one asked for, each result written at once.
// The process's own thread never initialises COM: each case calls the module from threads of
// its own, and the check's own XML work does its COM on threads of its own (Schema.h).
int RunGroup(const Settings& settings) {
  sys::PrepareGroupProcess(CrashDumpFile(settings, settings.group));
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

// Where a dump goes: beside the JSON report, or in the current folder when there is none.
std::filesystem::path DumpFolder(const Settings& settings) {
  if (settings.jsonPath.empty()) return PathOf(sys::FullPath("."));
  return PathOf(sys::FullPath(settings.jsonPath)).parent_path();
}

std::filesystem::path DumpFile(const Settings& settings, const std::string& caseName) {
  return DumpFolder(settings) / ("zolodlv-check-" + caseName + sys::DumpExtension());
}

// Moves a file, also to another drive (a crash's dump comes from the temporary folder).
std::error_code Move(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code error;
  std::filesystem::rename(from, to, error);
  if (!error) return error;
  error.clear();
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
  std::error_code ignored;
  std::filesystem::remove(from, ignored);
  return error;
}

// The dump of a process that hung or crashed, beside the report under the name of the case it
// happened in, and named in the case's result.
void NameDump(const Settings& settings, const sys::ChildEnd& end, CaseResult& result) {
  if (end.dumpFile.empty()) return;
  const std::filesystem::path named = DumpFile(settings, result.name);
  if (const std::error_code error = Move(PathOf(end.dumpFile), named)) {
    result.got += "; its dump could not be kept as " + Utf8Of(named) + ": " + error.message();
    return;
  }
  result.dumpFile = Utf8Of(named);
  result.got += "; the threads' stacks are in " + result.dumpFile;
}

// The dump that a group's process wrote of its own crash, if it could.
void TakeCrashDump(const Settings& settings, const GroupDef& group, sys::ChildEnd& end) {
  const std::string crash = CrashDumpFile(settings, group.name);
  std::error_code ignored;
  if (!end.normalExit && end.dumpFile.empty() && std::filesystem::exists(PathOf(crash), ignored)) {
    end.dumpFile = crash;
  }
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
  const std::string dump = Utf8Of(DumpFile(settings, std::string(group.name) + "-process"));
  while (first < group.cases.size()) {
    end = sys::RunSelf(GroupArguments(settings, group.name, first), output, limit, dump);
    if (end.interrupted) return {};
    TakeCrashDump(settings, group, end);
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
    NameDump(settings, end, failure);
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
    NameDump(settings, end, last);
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

// Why the JSON report cannot be written to `path`; empty when it can. Tried before the cases
// run, so that a wrong path stops the check at once; a file that was not there is not left.
std::string JsonProblem(const std::string& path) {
  const std::filesystem::path file = PathOf(path);
  std::error_code ignored;
  const bool existed = std::filesystem::exists(file, ignored);
  errno = 0;
  std::ofstream out(file, std::ios::binary | std::ios::app);
  if (!out) return std::generic_category().message(errno != 0 ? errno : EIO);
  out.close();
  if (!existed) std::filesystem::remove(file, ignored);
  return {};
}

std::string WriteJson(const std::string& path, const Report& report) {
  errno = 0;
  std::ofstream out(PathOf(path), std::ios::binary);
  out << JsonText(report);
  out.close();
  if (out) return {};
  return std::generic_category().message(errno != 0 ? errno : EIO);
}

const char* const kModuleExports[] = {"INITDLL",
                                      "DONEDLL",
                                      "GetQP6ServerInterface",
                                      "GetQP6ClientInterface",
                                      "QP6InterfaceServerEvents",
                                      "QP6InterfaceClientEvents"};

// The module's entry points that a library which loaded lacks.
std::string MissingExports(const hostsim::ModuleLoader& probe) {
  const void* const found[] = {
      reinterpret_cast<const void*>(probe.INITDLL),
      reinterpret_cast<const void*>(probe.DONEDLL),
      reinterpret_cast<const void*>(probe.GetQP6ServerInterface),
      reinterpret_cast<const void*>(probe.GetQP6ClientInterface),
      reinterpret_cast<const void*>(probe.QP6InterfaceServerEvents),
      reinterpret_cast<const void*>(probe.QP6InterfaceClientEvents)};
  std::string missing;
  for (std::size_t i = 0; i < std::size(kModuleExports); ++i) {
    if (found[i] == nullptr)
      missing += (missing.empty() ? "" : ", ") + std::string(kModuleExports[i]);
  }
  return missing;
}

// Loads the module once without starting it: a file that cannot be loaded at all, or that
// loads but is not the module, ends the check with the reason in words.
std::string LoadFailure(const std::string& path) {
  hostsim::ModuleLoader probe(path);
  if (probe.Loaded()) return {};
  if (probe.LoadErrorCode() == 0) {
    return path + " is a library, but not the module: it does not export " + MissingExports(probe);
  }
  std::string text = sys::LoadErrorText(probe.LoadErrorCode(), probe.Error(), path);
  const std::string kind = FileKind(path);
  if (!kind.empty() && kind != sys::ModuleKind()) {
    text += "; the file is " + kind + ", not " + sys::ModuleKind();
  }
  return text;
}

// The end of a check that was interrupted: the group's process is ended already.
int EndInterrupted(const std::string& workDir) {
  std::error_code ignored;
  if (!workDir.empty()) std::filesystem::remove_all(PathOf(workDir), ignored);
  sys::Print(
      "\nzolodlv-check: interrupted; the group's process is ended and the temporary "
      "folder removed\n");
  return sys::kInterruptedExit;
}

// What stops the check before any case runs: a JSON report it could not write, a module it
// cannot load, no folder of its own. The folder is made last, and only when nothing else stops.
void Prepare(Settings& settings, Report& report) {
  if (!settings.jsonPath.empty()) {
    if (const std::string why = JsonProblem(settings.jsonPath); !why.empty()) {
      report.runFailure = "the JSON report cannot be written to " + settings.jsonPath + ": " + why;
      settings.jsonPath.clear();
      return;
    }
  }
  report.loadFailure = LoadFailure(settings.modulePath);
  if (!report.loadFailure.empty()) return;
  const WorkFolder work = MakeWorkFolder();
  if (work.path.empty()) {
    report.runFailure = "no temporary folder of its own could be made (" + work.problem + ")";
    return;
  }
  settings.workDir = work.path;
  report.tempFolder = Utf8Of(PathOf(work.path).parent_path());
  if (!work.problem.empty()) report.environment.emplace_back("temp refused", work.problem);
}

void RunGroups(Settings& settings, Report& report) {
  try {
    WriteErrorService(settings.workDir);
    for (const GroupDef& group : Groups()) {
      std::optional<GroupResults> notRun = NoneRuns(settings, group);
      GroupResults results = notRun ? std::move(*notRun) : RunGroupProcesses(settings, group);
      if (sys::Interrupted()) return;
      AddToReport(group, std::move(results), report);
    }
  } catch (const std::exception& e) {
    report.runFailure = e.what();
  }
}

// A failure that stops the check: one line on standard error as well, for a report that goes
// to a file.
void StopLine(const std::string& line) {
  sys::PrintError("zolodlv-check: " + line + (line.ends_with('\n') ? "" : "\n"));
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
  sys::NoteInterrupts();
  if (settings.modulePath.empty()) {
    settings.modulePath =
        Utf8Of(hostsim::os::ExecutablePath(nullptr).parent_path() / hostsim::os::ModuleFileName());
  }
  settings.modulePath = sys::FullPath(settings.modulePath);
  Report report = NewReport(settings);
  Prepare(settings, report);
  sys::Print(HeaderText(report));
  if (!settings.workDir.empty()) {
    RunGroups(settings, report);
    if (sys::Interrupted()) return EndInterrupted(settings.workDir);
    std::error_code ignored;
    std::filesystem::remove_all(PathOf(settings.workDir), ignored);
  }
  if (sys::Interrupted()) return EndInterrupted({});
  report.runSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  sys::Print(FiguresText(report.figures));
  sys::Print(RunText(report));
  sys::Print("\n");
  sys::Print(SummaryLine(report));
  if (ExitCode(report) == 2) StopLine(SummaryLine(report));
  if (!settings.jsonPath.empty()) {
    if (const std::string why = WriteJson(settings.jsonPath, report); !why.empty()) {
      const std::string line =
          "the JSON report could not be written to " + settings.jsonPath + ": " + why;
      sys::Print(line + "\n");
      StopLine(line);
      return 2;
    }
  }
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
