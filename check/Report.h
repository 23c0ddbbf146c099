// The report: what support needs to know first, one line per case, the load figures, and the
// count; and the same as one JSON document for a fleet's inventory tools.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Results.h"

namespace check {

struct Report {
  std::string checkVersion;
  std::vector<std::pair<std::string, std::string>> environment;
  bool underWine = false;
  std::string loadFailure;  // set when the module could not be loaded at all
  std::vector<CaseResult> cases;
  Figures figures;
};

struct Counts {
  int passed = 0;
  int failed = 0;
  int notJudged = 0;
};
Counts Count(const std::vector<CaseResult>& cases);
// 0 every case judged passed, 1 one failed, 2 the module could not be loaded.
int ExitCode(const Report& report);

std::string HeaderText(const Report& report);
std::string CaseLine(const CaseResult& result);
std::string FiguresText(const Figures& figures);
std::string SummaryLine(const Report& report);
std::string JsonText(const Report& report);

}  // namespace check
