/*
 * Turns a finished Report into the text the check prints and into the JSON document it writes,
 * without doing any output itself. The printed parts are separate functions because the check
 * prints them at different moments: the header before the cases, a line for each reported case,
 * then the figures, the run and the summary. The JSON is built in one go at the end from the same
 * Report. Both forms share the helpers for verdicts, advice and the errors32 examination, and both
 * take their totals from Count, so they cannot disagree.
 */
#include "Report.h"

#include <cstdio>
#include <cstdlib>

#include "ErrorServiceEntries.h"

namespace check {
namespace {

// What to do after a FAIL, and after a module that could not be loaded: one sentence each.
constexpr const char* kWhatToDoAfterAFailure =
    "Do not put this module into service on this machine; send this report and its JSON file "
    "to support.";
constexpr const char* kWhatToDoAfterACrash =
    "The module crashed or hung here: do not put it into service on this machine, and send "
    "this report and its JSON file to support.";
constexpr const char* kWhatToDoWhenNotLoaded =
    "Make sure the path names the 32-bit zolodlv.dll of the package, whole (compare its "
    "SHA-256), and send this report to support if it still cannot be loaded.";

// Meaningful for a failed case only: processEnded is false for a passed or skipped one, which
// would get the failure advice. CaseLine and CaseJson therefore ask only when the verdict is
// Failed.
const char* WhatToDo(const CaseResult& result) {
  return result.processEnded ? kWhatToDoAfterACrash : kWhatToDoAfterAFailure;
}

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", seconds);
  return text;
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // Where char is signed, a UTF-8 byte such as 0xC3 is -61, and without this cast it would pass
    // the test for control characters below.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string JsonStrings(const std::vector<std::string>& texts) {
  std::string json = "[";
  for (std::size_t i = 0; i < texts.size(); ++i)
    json += (i == 0 ? "" : ", ") + JsonString(texts[i]);
  return json + "]";
}

// A figure that is a number is written as one.
std::string JsonValue(const std::string& text) {
  // strtod reads nothing from an empty text and stops at its start, which is also its end, so the
  // test below would take it for a number and leave the JSON key without a value.
  if (text.empty()) return JsonString(text);
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  // Only a text that strtod reads to its last character goes in bare: "12.5" stays a number, while
  // "12.5 ms" stops at the space and is quoted.
  return end == text.c_str() + text.size() ? text : JsonString(text);
}

const char* VerdictName(Verdict verdict) {
  switch (verdict) {
    case Verdict::Passed:
      return "passed";
    case Verdict::Failed:
      return "failed";
    case Verdict::Skipped:
      return "skipped";
    case Verdict::NotSelected:
      return "not selected";
  }
  // Reached only by a value outside the enumerators, which is then reported as a failure rather
  // than as a pass.
  return "failed";
}

// A header line: the label in a column of its own.
std::string Labelled(const std::string& label, const std::string& value) {
  // Values start 16 characters in: two spaces, then the label padded to 14. "started" gets seven
  // spaces; a label of 14 or more gets one. The size test comes first because the subtraction is
  // unsigned and would wrap to a huge count for a longer label.
  return "  " + label + std::string(label.size() < 14 ? 14 - label.size() : 1, ' ') + value + "\n";
}

// The arguments as a person would type them again.
std::string CommandLine(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return "none";
  std::string line;
  for (const std::string& arg : arguments) {
    // An empty argument is shown as a pair of quotes, as it would otherwise vanish from the line.
    // This also means each argument adds at least one character, so an empty line below reliably
    // marks the first one.
    const bool quote = arg.empty() || arg.find(' ') != std::string::npos;
    line += (line.empty() ? "" : " ") + (quote ? "\"" + arg + "\"" : arg);
  }
  return line;
}

std::string HostPlayed(const Report& report) {
  return "database version " + std::to_string(report.databaseVersion) + ", interface version " +
         std::to_string(report.interfaceVersion) +
         " (the gate cases also try an older database and a newer interface)";
}

std::string Started(const Report& report) {
  return report.startedAt + (report.timeZone.empty() ? "" : " (" + report.timeZone + ")");
}

// The names of the given entries the service does not export.
std::vector<std::string> Missing(const sys::LibraryFile& file, bool calledOnly) {
  std::vector<std::string> missing;
  // Counts from 1 because kCalledErrorServiceEntries holds one-based numbers, while the table
  // itself is indexed from 0.
  for (std::size_t number = 1; number <= qp6::kErrorServiceEntries.size(); ++number) {
    const qp6::ErrorServiceEntry& entry = qp6::kErrorServiceEntries[number - 1];
    bool called = false;
    for (std::size_t c : qp6::kCalledErrorServiceEntries) called = called || c == number;
    // An entry that is not required is never reported, even when it is among the called ones, so
    // the calledOnly list is always a part of the full one.
    if (!entry.required || (calledOnly && !called)) continue;
    bool exported = false;
    for (const std::string& name : file.exports) exported = exported || name == entry.name;
    if (!exported) missing.push_back(entry.name);
  }
  return missing;
}

std::size_t RequiredCount() {
  std::size_t count = 0;
  for (const qp6::ErrorServiceEntry& entry : qp6::kErrorServiceEntries) count += entry.required;
  return count;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// What the host's errors32.DLL means for the module, in words.
std::string ErrorServiceVerdict(const HostErrorService& service) {
  // The tests run from the most basic to the most detailed: no file, a file with a problem, then
  // the exported names. Names are compared only once the file is known to have no problem, and a
  // file that was not found gets no version.
  const sys::LibraryFile& file = service.file;
  if (!file.found) return "not found: " + service.path;
  const std::string text = service.path + ": ";
  const std::string version = "; file version " + file.version;
  if (!file.problem.empty()) return text + file.problem + version;
  const std::vector<std::string> missing = Missing(file, false);
  const std::string bound = "the " + std::to_string(RequiredCount()) + " names the module binds";
  if (missing.empty()) {
    return text + "exports " + bound + ", the " +
           std::to_string(qp6::kCalledErrorServiceEntries.size()) + " it calls among them" +
           version;
  }
  return text + "lacks " + Joined(missing) + " of " + bound +
         ", so the module's log cannot be written at this host" + version;
}

std::string HostErrorServiceJson(const HostErrorService& service) {
  const sys::LibraryFile& file = service.file;
  std::string json =
      "{\"path\": " + JsonString(service.path) + ", \"found\": " + (file.found ? "true" : "false");
  if (file.found) {
    json +=
        ", \"version\": " + JsonString(file.version) + ", \"problem\": " + JsonString(file.problem);
  }
  // The lists are left out, not written empty, when the exports could not be judged. An empty list
  // therefore means that no name is missing.
  if (file.found && file.problem.empty()) {
    json += ", \"missingRequired\": " + JsonStrings(Missing(file, false)) +
            ", \"missingCalled\": " + JsonStrings(Missing(file, true));
  }
  return json + ", \"verdict\": " + JsonString(ErrorServiceVerdict(service)) + "}";
}

// The texts are always present, empty where the case has none; only "whatToDo" and "dump" come and
// go, with a failure and with a dump file. The duration is written unquoted, as a number with
// three decimals.
std::string CaseJson(const CaseResult& c) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.3f", c.seconds);
  std::string json = "{\"group\": " + JsonString(c.group) + ", \"name\": " + JsonString(c.name) +
                     ", \"description\": " + JsonString(c.description) +
                     ", \"result\": " + JsonString(VerdictName(c.verdict)) +
                     ", \"expected\": " + JsonString(c.expected) +
                     ", \"got\": " + JsonString(c.got) + ", \"reason\": " + JsonString(c.reason);
  if (c.verdict == Verdict::Failed) json += ", \"whatToDo\": " + JsonString(WhatToDo(c));
  if (!c.dumpFile.empty()) json += ", \"dump\": " + JsonString(c.dumpFile);
  return json + ", \"durationSeconds\": " + seconds + "}";
}

std::string RunJson(const Report& report) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.2f", report.runSeconds);
  return "{\"startedAt\": " + JsonString(report.startedAt) +
         ", \"timeZone\": " + JsonString(report.timeZone) +
         ", \"computer\": " + JsonString(report.computer) +
         ", \"arguments\": " + JsonStrings(report.arguments) +
         ", \"tempFolder\": " + JsonString(report.tempFolder) + ", \"runSeconds\": " + seconds +
         "}";
}

}  // namespace

// A NotSelected case is counted nowhere, so the three counts can add up to less than the number of
// cases given.
Counts Count(const std::vector<CaseResult>& cases) {
  Counts counts;
  for (const CaseResult& result : cases) {
    if (result.verdict == Verdict::Passed) ++counts.passed;
    if (result.verdict == Verdict::Failed) ++counts.failed;
    if (result.verdict == Verdict::Skipped) ++counts.skipped;
  }
  return counts;
}

// A failure to load or run outranks failed cases: if an exception stops the groups after a case
// has failed, the code is 2, not 1. With no cases and no such failure it is 0.
int ExitCode(const Report& report) {
  if (!report.loadFailure.empty() || !report.runFailure.empty()) return 2;
  return Count(report.cases).failed > 0 ? 1 : 0;
}

std::string Iso8601(const sys::LocalTime& time) {
  // The sign is printed on its own and the hours and minutes come from the absolute value. An
  // offset of -210 gives 210, then 3 and 30, hence "-03:30"; dividing -210 itself would put a
  // minus sign on both parts.
  const int offset = time.offsetMinutes < 0 ? -time.offsetMinutes : time.offsetMinutes;
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", time.year,
                time.month, time.day, time.hour, time.minute, time.second,
                time.offsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
  return text;
}

std::string HeaderText(const Report& report) {
  std::string text = "zolodlv-check " + report.checkVersion + "\n";
  text += Labelled("check SHA-256", report.checkSha256);
  text += Labelled("started", Started(report));
  text += Labelled("computer", report.computer);
  text += Labelled("options", CommandLine(report.arguments));
  text += Labelled("host played", HostPlayed(report));
  for (const auto& [label, value] : report.environment) text += Labelled(label, value);
  if (report.hostErrorService) {
    text += Labelled("host errors32", ErrorServiceVerdict(*report.hostErrorService));
  }
  return text + "\n";
}

std::string CaseLine(const CaseResult& result) {
  switch (result.verdict) {
    case Verdict::Passed:
      return "PASS  " + result.name + " (" + Seconds(result.seconds) + ")\n";
    case Verdict::Failed:
      return "FAIL  " + result.name + ": expected " + result.expected + "; got " + result.got +
             "\n      what to do: " + WhatToDo(result) + "\n";
    case Verdict::Skipped:
      // An empty reason gets a general text, so that the line never ends at the colon. The JSON
      // keeps the reason as it is, empty or not.
      return "SKIP  " + result.name + ": " +
             (result.reason.empty() ? std::string("skipped by --skip") : result.reason) + "\n";
    case Verdict::NotSelected:
      return {};
  }
  return {};
}

// Without figures the heading is left out too. Values line up 28 characters in, two spaces and a
// name padded to 26, by the same guarded subtraction as in Labelled.
std::string FiguresText(const Figures& figures) {
  if (figures.All().empty()) return {};
  std::string text = "\nload (the module beside the bare XML library calls doing the same work)\n";
  for (const auto& [name, value] : figures.All()) {
    text += "  " + name + std::string(name.size() < 26 ? 26 - name.size() : 1, ' ') + value + "\n";
  }
  return text;
}

std::string RunText(const Report& report) {
  std::string text = "\n";
  text += Labelled("run time", Seconds(report.runSeconds));
  // Empty when the check stopped before it had a temporary folder, for instance because the module
  // could not be loaded.
  if (!report.tempFolder.empty()) text += Labelled("temp folder", report.tempFolder);
  return text;
}

// A run failure comes first and hides the counts, since cases that ran before it do not make a
// complete result. The text ends with a newline in each form, and the load failure takes two
// lines.
std::string SummaryLine(const Report& report) {
  if (!report.runFailure.empty()) return "the check could not run: " + report.runFailure + "\n";
  if (!report.loadFailure.empty()) {
    return "the module could not be loaded: " + report.loadFailure +
           "\nwhat to do: " + kWhatToDoWhenNotLoaded + "\n";
  }
  const Counts counts = Count(report.cases);
  std::string line =
      std::to_string(counts.passed) + " passed, " + std::to_string(counts.failed) + " failed";
  if (counts.skipped > 0) line += ", " + std::to_string(counts.skipped) + " skipped";
  return line + "\n";
}

// The document is put together by hand, so commas need care when a section is added. Each optional
// section ends with its own comma, which is right only because "cases" is always written after
// them.
std::string JsonText(const Report& report) {
  std::string json = "{\n  \"check\": {\"name\": \"zolodlv-check\", \"version\": " +
                     JsonString(report.checkVersion) +
                     ", \"sha256\": " + JsonString(report.checkSha256) + "},\n";
  json += "  \"run\": " + RunJson(report) + ",\n";
  json += "  \"host\": {\"databaseVersion\": " + std::to_string(report.databaseVersion) +
          ", \"interfaceVersion\": " + std::to_string(report.interfaceVersion) + "},\n";
  json += "  \"environment\": {";
  // The separator goes before each entry and differs for the first, so no comma trails after the
  // last. The cases and the load figures below follow the same pattern.
  for (std::size_t i = 0; i < report.environment.size(); ++i) {
    json += (i == 0 ? "\n    " : ",\n    ") + JsonString(report.environment[i].first) + ": " +
            JsonString(report.environment[i].second);
  }
  json += "\n  },\n";
  if (report.hostErrorService) {
    json += "  \"hostErrorService\": " + HostErrorServiceJson(*report.hostErrorService) + ",\n";
  }
  if (!report.loadFailure.empty()) {
    json += "  \"loadFailure\": " + JsonString(report.loadFailure) +
            ",\n  \"whatToDo\": " + JsonString(kWhatToDoWhenNotLoaded) + ",\n";
  }
  if (!report.runFailure.empty()) {
    json += "  \"runFailure\": " + JsonString(report.runFailure) + ",\n";
  }
  json += "  \"cases\": [";
  for (std::size_t i = 0; i < report.cases.size(); ++i) {
    json += std::string(i == 0 ? "\n    " : ",\n    ") + CaseJson(report.cases[i]);
  }
  json += "\n  ],\n  \"load\": {";
  const auto& figures = report.figures.All();
  for (std::size_t i = 0; i < figures.size(); ++i) {
    json += (i == 0 ? "\n    " : ",\n    ") + JsonString(figures[i].first) + ": " +
            JsonValue(figures[i].second);
  }
  const Counts counts = Count(report.cases);
  json += "\n  },\n  \"summary\": {\"passed\": " + std::to_string(counts.passed) +
          ", \"failed\": " + std::to_string(counts.failed) +
          ", \"skipped\": " + std::to_string(counts.skipped) +
          ", \"exitCode\": " + std::to_string(ExitCode(report)) + "}\n}\n";
  return json;
}

}  // namespace check
