// The report: what support needs to know first, one line per case, the load figures, and the
// count; and the same as one JSON document for a fleet's inventory tools.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Results.h"
#include "System.h"

namespace check {

// The host's own errors32.DLL, examined in the folder --host-folder names.
struct HostErrorService {
  std::string path;
  sys::LibraryFile file;
};

struct Report {
  std::string checkVersion;
  std::string checkSha256;
  std::string startedAt;  // ISO 8601 with the offset from UTC
  std::string timeZone;   // the zone's name; empty where the system gives none
  std::string computer;
  std::vector<std::string> arguments;  // as given
  // What the check's host plays: its database version and the interface version it offers.
  std::int32_t databaseVersion = 0;
  std::int32_t interfaceVersion = 0;
  std::vector<std::pair<std::string, std::string>> environment;
  std::optional<HostErrorService> hostErrorService;
  std::string loadFailure;  // set when the module could not be loaded at all
  std::string runFailure;   // set when the check itself could not run (its folder, its JSON)
  std::vector<CaseResult> cases;
  Figures figures;
  std::string tempFolder;  // the folder the check's own temporary folder was made in
  double runSeconds = 0;
};

struct Counts {
  int passed = 0;
  int failed = 0;
  int skipped = 0;
};
Counts Count(const std::vector<CaseResult>& cases);
// 0 every case that ran passed, 1 one failed, 2 the module could not be loaded or the check
// could not run.
int ExitCode(const Report& report);

// "2027-01-04T19:05:11+01:00".
std::string Iso8601(const sys::LocalTime& time);

std::string HeaderText(const Report& report);
std::string CaseLine(const CaseResult& result);
std::string FiguresText(const Figures& figures);
// The run time and the temporary folder, after the figures.
std::string RunText(const Report& report);
std::string SummaryLine(const Report& report);
std::string JsonText(const Report& report);

}  // namespace check
