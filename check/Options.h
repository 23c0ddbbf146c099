// The check's command line: [PATH] [--threads N] [--gets N] [--end-wait MS] [--json FILE]
// [--quick] [--host-folder DIR] [--only NAME[,NAME...]] [--skip NAME[=REASON]]... [--list]
// [--help], and the options the check gives itself when it starts a group's process.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace check {

struct Settings {
  std::string modulePath;  // UTF-8; made absolute before any group runs
  int threads = 8;
  int gets = 100;
  int endWaitMs = 5000;  // how long the module's threads may take to end after DONEDLL
  bool quick = false;
  std::string jsonPath;    // UTF-8; empty: no JSON
  std::string hostFolder;  // UTF-8; the host's folder, whose errors32.DLL the report examines
  std::vector<std::string> only;                           // the cases to run; empty: all
  std::vector<std::pair<std::string, std::string>> skips;  // case name, reason
  bool list = false;
  bool help = false;
  std::vector<std::string> arguments;  // as given, for the report

  // Set in a group's process only.
  std::string group;
  std::size_t firstCase = 0;
  std::string workDir;  // the check's temporary folder, UTF-8
};

// The option that marks a group's process; not shown in the help.
inline constexpr const char* kGroupOption = "--run-group";

// Reads the arguments after the program's name (UTF-8). On a mistake, the message.
std::optional<Settings> ParseOptions(const std::vector<std::string>& args, std::string* error);

// Whether --only leaves the case in (every case, without --only).
bool Selected(const Settings& settings, const std::string& caseName);
// The reason --skip gives for the case; null when it is not skipped.
const std::string* SkipReason(const Settings& settings, const std::string& caseName);

// The arguments that start the process of `group` from its case `firstCase`.
std::vector<std::string> GroupArguments(const Settings& settings, const std::string& group,
                                        std::size_t firstCase);

// What --help prints.
std::string HelpText();

}  // namespace check
