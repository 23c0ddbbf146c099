// The check's command line: [PATH] [--threads N] [--gets N] [--end-wait MS] [--json FILE]
// [--quick] [--help],
// and the options the check gives itself when it starts a group's process.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace check {

struct Settings {
  std::string modulePath;  // UTF-8; made absolute before any group runs
  int threads = 8;
  int gets = 100;
  int endWaitMs = 5000;  // how long the module's threads may take to end after DONEDLL
  bool quick = false;
  std::string jsonPath;  // UTF-8; empty: no JSON
  bool help = false;

  // Set in a group's process only.
  std::string group;
  std::size_t firstCase = 0;
  std::string workDir;  // the check's temporary folder, UTF-8
  bool underWine = false;
};

// The option that marks a group's process; not shown in the help.
inline constexpr const char* kGroupOption = "--run-group";

// Reads the arguments after the program's name (UTF-8). On a mistake, the message.
std::optional<Settings> ParseOptions(const std::vector<std::string>& args, std::string* error);

// The arguments that start the process of `group` from its case `firstCase`.
std::vector<std::string> GroupArguments(const Settings& settings, const std::string& group,
                                        std::size_t firstCase);

// What --help prints.
std::string HelpText();

}  // namespace check
