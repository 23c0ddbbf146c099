// The check's cases: each is named and described, runs in the process of its group, and comes
// back with what was expected and what came.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace check {

struct Settings;
class Figures;
class ModuleUnderCheck;

// What one case found.
struct Outcome {
  bool passed = false;
  std::string expected;
  std::string got;
};

inline Outcome Pass(std::string what) { return {true, std::move(what), {}}; }
inline Outcome Fail(std::string expected, std::string got) {
  return {false, std::move(expected), std::move(got)};
}

// What a case may use: the run's settings, the module of its group's process, and the figures
// it reports beside its result.
struct CaseContext {
  const Settings& settings;
  ModuleUnderCheck& module;
  Figures& figures;
};

// A case's name, its line for --list and the report, and what it runs. The constructor makes
// the description part of every case: a case written without one does not compile.
struct CaseDef {
  CaseDef(const char* caseName, const char* caseDescription,
          std::function<Outcome(CaseContext&)> caseRun)
      : name(caseName), description(caseDescription), run(std::move(caseRun)) {}

  const char* name;
  const char* description;
  std::function<Outcome(CaseContext&)> run;
};

struct GroupDef {
  const char* name;
  // The longest the group's process may take before its case in progress is a FAIL; for a
  // group that scales with the load, the limit for the default load (8 x 100 GETs).
  int timeLimitSeconds;
  std::vector<CaseDef> cases;
  bool scalesWithLoad = false;
  // Every case of the group calls the module from a thread that has not initialised COM; one
  // that also runs in every other kind of thread the host may call from (Apartment.h) passes
  // only when it passes in each.
  bool inEveryApartment = false;
};

// Every group in the order the check runs them.
const std::vector<GroupDef>& Groups();
// Whether a case of that name is among them.
bool CaseExists(const std::string& name);
// What --list prints: every case with its description, group by group.
std::string CaseList();

// The groups, one function each (cases_*.cpp).
GroupDef BoundaryGroup();
GroupDef GetGroup();
GroupDef RequestGroup();
GroupDef SettingsGroup();
GroupDef OrderGroup();
GroupDef EncodingGroup();
GroupDef HostileGroup();
GroupDef LogGroup();
GroupDef LoadGroup();
GroupDef EndGroup();

// The encodings group's cases for namespace names in the answer, one for each name.
std::vector<CaseDef> NamespaceNameCases();

}  // namespace check
