// The results of cases as a group's process hands them to the check that started it: one line
// per case or figure, appended to a file in the temporary folder as soon as it is known, so that
// what a crash cuts short is the case in progress and nothing before it.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace check {

// Skipped: named by --skip, with its reason. NotSelected: left out by --only, and so left out
// of the report too.
enum class Verdict { Passed, Failed, Skipped, NotSelected };

struct CaseResult {
  std::string group;
  std::string name;
  std::string description;  // filled in by the check from the case's definition
  Verdict verdict = Verdict::Failed;
  bool processEnded = false;  // failed because the group's process crashed or hung in it
  std::string expected;
  std::string got;
  std::string reason;    // why a case was skipped
  std::string dumpFile;  // the dump of a process that hung or crashed in this case; empty: none
  double seconds = 0;
};

// Figures a case reports beside its result (the load case's throughput, for instance).
class Figures {
 public:
  void Set(std::string name, std::string value) {
    all_.emplace_back(std::move(name), std::move(value));
  }
  const std::vector<std::pair<std::string, std::string>>& All() const { return all_; }

 private:
  std::vector<std::pair<std::string, std::string>> all_;
};

void AppendResult(const std::string& file, const CaseResult& result, const Figures& figures);

struct GroupResults {
  std::vector<CaseResult> cases;
  Figures figures;
};
GroupResults ReadResults(const std::string& file);

}  // namespace check
