/*
 * Turns a command line into Settings, and Settings back into the command line of a group's
 * process. ParseOptions walks the arguments once from left to right and stops at the first
 * mistake, with the message in *error. Selected and SkipReason then answer for one case at a time
 * from the lists it filled. What GroupArguments writes is read again by ParseOptions in the
 * started process, so a change to an option's form has to be made on both sides.
 */
#include "Options.h"

#include <charconv>

namespace check {
namespace {

// True only when the whole text is a number within low and high, both included. "12x" fails
// because from_chars stops before the x, "+5" and " 5" because it takes neither sign nor space,
// and a number too big for int because it reports an error. On failure *out keeps its old value.
bool ReadCount(const std::string& text, int low, int high, int* out) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || at != end || value < low || value > high) return false;
  *out = value;
  return true;
}

// NAME[,NAME...] into the names.
void AddNames(const std::string& text, std::vector<std::string>* names) {
  // Empty pieces are kept: "a,,b" adds "a", "" and "b", and a text without a comma is added whole.
  std::size_t from = 0;
  for (std::size_t comma; (comma = text.find(',', from)) != std::string::npos; from = comma + 1) {
    names->push_back(text.substr(from, comma - from));
  }
  names->push_back(text.substr(from));
}

// NAME[=REASON]: the reason is what follows the first '='.
std::pair<std::string, std::string> SkipOf(const std::string& text) {
  // "load=a=b" gives the name "load" and the reason "a=b"; without '=' the reason is empty.
  const std::size_t equals = text.find('=');
  if (equals == std::string::npos) return {text, std::string()};
  return {text.substr(0, equals), text.substr(equals + 1)};
}

}  // namespace

std::optional<Settings> ParseOptions(const std::vector<std::string>& args, std::string* error) {
  Settings settings;
  settings.arguments = args;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // This refers to the element itself, so it still names the option in error messages after
    // `value` has moved i on.
    const std::string& arg = args[i];
    // Takes the next argument as the option's value and steps over it, so the loop does not read
    // it as an option or a path. It is taken even when it begins with '-'. The pointer leads into
    // args; null means that *error is already set.
    auto value = [&](const char* what) -> const std::string* {
      if (i + 1 >= args.size()) {
        *error = arg + " needs " + what;
        return nullptr;
      }
      return &args[++i];
    };
    if (arg == "--help" || arg == "-h" || arg == "/?") {
      // Parsing goes on after this, so a mistake later in the line still makes the whole call
      // fail.
      settings.help = true;
    } else if (arg == "--quick") {
      settings.quick = true;
    } else if (arg == "--list") {
      settings.list = true;
    } else if (arg == "--only" || arg == "--skip") {
      const std::string* text = value("a case's name");
      if (text == nullptr) return std::nullopt;
      if (arg == "--only") {
        AddNames(*text, &settings.only);
      } else {
        settings.skips.push_back(SkipOf(*text));
      }
    } else if (arg == "--host-folder") {
      const std::string* text = value("a folder");
      if (text == nullptr) return std::nullopt;
      settings.hostFolder = *text;
    } else if (arg == "--threads" || arg == "--gets") {
      const std::string* text = value("a number");
      if (text == nullptr) return std::nullopt;
      // One branch serves both options, so the upper limit, the target field and the limit in the
      // message all have to follow this flag.
      const bool threads = arg == "--threads";
      if (!ReadCount(*text, 1, threads ? 64 : 100000,
                     threads ? &settings.threads : &settings.gets)) {
        *error = arg + " takes a whole number from 1 to " + (threads ? "64" : "100000") +
                 ", not \"" + *text + "\"";
        return std::nullopt;
      }
    } else if (arg == "--end-wait") {
      const std::string* text = value("a number");
      if (text == nullptr) return std::nullopt;
      if (!ReadCount(*text, 100, 60000, &settings.endWaitMs)) {
        *error = arg + " takes a whole number from 100 to 60000, not \"" + *text + "\"";
        return std::nullopt;
      }
    } else if (arg == "--json") {
      const std::string* text = value("a file name");
      if (text == nullptr) return std::nullopt;
      settings.jsonPath = *text;
    } else if (arg == kGroupOption) {
      // --run-group NAME FIRST WORKDIR
      if (i + 3 >= args.size()) {
        *error = arg + " needs a group, a case number and a folder";
        return std::nullopt;
      }
      // The three values are taken by position, in the order in which GroupArguments writes them.
      settings.group = args[++i];
      int first = 0;
      if (!ReadCount(args[++i], 0, 1000, &first)) {
        *error = "bad case number";
        return std::nullopt;
      }
      settings.firstCase = static_cast<std::size_t>(first);
      settings.workDir = args[++i];
    } else if (!arg.empty() && arg[0] == '-' && arg.size() > 1) {
      *error = "unknown option " + arg;
      return std::nullopt;
    } else if (settings.modulePath.empty()) {
      // A lone "-" arrives here too, because the option branch above wants at least two
      // characters. An empty argument leaves modulePath empty, so a path after it is still
      // accepted.
      settings.modulePath = arg;
    } else {
      *error = "more than one module named: " + settings.modulePath + " and " + arg;
      return std::nullopt;
    }
  }
  // A missing path is not a mistake here: modulePath is then empty, and the caller has to deal
  // with that.
  return settings;
}

bool Selected(const Settings& settings, const std::string& caseName) {
  if (settings.only.empty()) return true;
  for (const std::string& name : settings.only) {
    // The match is exact, upper and lower case included. Skips play no part in the answer; they
    // are asked for through SkipReason.
    if (name == caseName) return true;
  }
  return false;
}

const std::string* SkipReason(const Settings& settings, const std::string& caseName) {
  for (const auto& [name, reason] : settings.skips) {
    // The first entry wins when a case is skipped twice. The reason may be an empty text, so
    // callers test the pointer, not the string; it points into settings and lives no longer than
    // that.
    if (name == caseName) return &reason;
  }
  return nullptr;
}

std::vector<std::string> GroupArguments(const Settings& settings, const std::string& group,
                                        std::size_t firstCase) {
  // Only what a group's process needs is passed on: the JSON file, the host folder, --list and
  // --help stay behind. The numbers are written even when they are the defaults.
  std::vector<std::string> args{
      settings.modulePath,           "--threads",  std::to_string(settings.threads),  "--gets",
      std::to_string(settings.gets), "--end-wait", std::to_string(settings.endWaitMs)};
  if (settings.quick) args.push_back("--quick");
  for (const std::string& name : settings.only) {
    args.push_back("--only");
    args.push_back(name);
  }
  for (const auto& [name, reason] : settings.skips) {
    args.push_back("--skip");
    // SkipOf cut at the first '=', so the name holds none and the pair reads back unchanged; an
    // empty reason goes out as "load=" and comes back empty.
    args.push_back(name + "=" + reason);
  }
  // The three values must follow the group option directly and in this order. The loop copies each
  // text because the elements of a braced list are const and cannot be moved from.
  for (std::string arg :
       {std::string(kGroupOption), group, std::to_string(firstCase), settings.workDir}) {
    args.push_back(std::move(arg));
  }
  return args;
}

std::string HelpText() {
  // The defaults and ranges in this text are written by hand: 8, 100 and 5000 repeat the initial
  // values in Settings, and the limits repeat those in ParseOptions. Change them together.
  return R"(zolodlv-check: tries the delivery module on this machine before the host loads it.

Usage: zolodlv-check [PATH] [--threads N] [--gets N] [--end-wait MS] [--json FILE] [--quick]
                     [--host-folder DIR] [--only NAME[,NAME...]] [--skip NAME[=REASON]]...
                     [--list] [--help]

  PATH         the module to check; by default the one beside this program
               (zolodlv.dll on Windows, libzolodlv.so on Linux)
  --threads N  threads of the load case, 1 to 64 (default 8)
  --gets N     GETs each thread makes in the load case, 1 to 100000 (default 100)
  --end-wait MS
               how long the module's threads may take to end after DONEDLL, 100 to 60000
               milliseconds (default 5000)
  --json FILE  also writes the report as one JSON document to FILE
  --quick      a short load case (at most 2 threads of 20 GETs), for a first look
  --host-folder DIR
               the host's folder: the report examines the host's own errors32.DLL there
               (its version, and whether it exports what the module calls) without loading
               or running it
  --only NAME[,NAME...]
               runs these cases alone (may be given more than once)
  --skip NAME[=REASON]
               does not run this case; the report shows it as skipped, with the reason (may
               be given more than once)
  --list       lists every case with a line about it, and runs none
  --help       this text

The check loads the module as the host does, with a host, sample orders and an error service
of its own: it needs no host, no network and no administrator rights, and it writes only in a
temporary folder of its own (removed at the end), in the JSON file it is given, and beside it
a dump of a group's process that hangs. Each group
of cases runs in a process of its own, so a crash or a hang of the module is reported as the
FAIL of the case it happened in, and the other groups still run.

The report names the check (version, SHA-256), the date and time with the time zone, the
computer, the options given, the host versions the check plays, the module (path, file
version, SHA-256, signature), the system (version, code pages, locale, XML library) and, with
--host-folder, the host's errors32.DLL; then one line per case (PASS, FAIL with what to do,
or SKIP with its reason), the load figures, the run time and the temporary folder used, and
ends with "N passed, M failed" (and ", K skipped" when cases were skipped).

Exit codes:
  0  every case that ran passed
  1  at least one case failed
  2  the check could not run: the module could not be loaded at all (the system's reason is
     printed, and what the file is when it is not the library this system loads), the file
     is not the module, the JSON report cannot be written, no temporary folder could be made,
     or the command line was wrong (an unknown option, or a case name that --only or --skip
     gives and no case has)
  130  it was interrupted (Ctrl-C): it ends the group's process and removes its folder

A group's process that hangs or crashes leaves a dump of its threads' stacks beside the JSON
report (in the current folder without --json), named in the case's FAIL line.
)";
}

}  // namespace check
