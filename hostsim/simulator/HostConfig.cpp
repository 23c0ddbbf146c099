/*
 * Turns configuration text into a HostConfig by laying its settings over the defaults. A Parser
 * walks the text line by line, keeps the current section and the keys already set, and passes each
 * value either to the system parameter maps or to a table of named settings whose entries store
 * it. The first mistake ends the parse with a Failure, so a caller gets a whole configuration or
 * none.
 */
#include "HostConfig.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <vector>

#include "Failure.h"

namespace hostsim {
namespace {

enum class Kind { integer, text };

constexpr std::string_view kSystemPrefix = "#SYS#";

// One row of a section's table. `store` receives both the number and the raw text and uses the one
// its kind calls for; for a text setting the number is 0.
struct Setting {
  std::string_view key;
  Kind kind;
  void (*store)(HostConfig&, std::int32_t, const std::string&);
};

void StoreIntParam(HostConfig& c, std::int32_t index, std::int32_t value) {
  c.intParams[index] = value;
}

// The named settings of the [interface] and [host] sections.
const std::vector<Setting>& InterfaceSettings() {
  static const std::vector<Setting> settings = {
      {"LogName", Kind::text,
       [](HostConfig& c, std::int32_t, const std::string& v) { c.strParams[kLogNameParam] = v; }},
      {"LogLevel", Kind::integer,
       [](HostConfig& c, std::int32_t v, const std::string&) {
         StoreIntParam(c, kLogLevelParam, v);
       }},
      {"DeletionMode", Kind::integer,
       [](HostConfig& c, std::int32_t v, const std::string&) {
         StoreIntParam(c, kDeletionModeParam, v);
       }},
      {"ReasonCode", Kind::integer,
       [](HostConfig& c, std::int32_t v, const std::string&) {
         StoreIntParam(c, kReasonCodeParam, v);
       }},
      {"StationID", Kind::integer,
       [](HostConfig& c, std::int32_t v, const std::string&) {
         StoreIntParam(c, kStationIdParam, v);
       }},
  };
  return settings;
}

const std::vector<Setting>& HostSettings() {
  static const std::vector<Setting> settings = {
      {"InterfaceNumber", Kind::integer,
       [](HostConfig& c, std::int32_t v, const std::string&) { c.interfaceNumber = v; }},
      {"InterfaceVersion", Kind::integer,
       [](HostConfig& c, std::int32_t v, const std::string&) { c.interfaceVersion = v; }},
      {"AnsiCodePage", Kind::text,
       [](HostConfig& c, std::int32_t, const std::string& v) { c.ansiCodePage = v; }},
  };
  return settings;
}

// The carriage return counts as blank, so a file with CRLF line ends parses like one with LF.
std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// Succeeds only when the whole text is a decimal number in range: "89" gives 89, while "", "+5",
// "12x" and "2147483648" give nullopt.
std::optional<std::int32_t> ParseInt32(std::string_view s) {
  std::int32_t value = 0;
  const char* end = s.data() + s.size();
  if (!s.empty() && s.front() == '+') return std::nullopt;
  const auto [ptr, ec] = std::from_chars(s.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::string KeyList(const std::vector<Setting>& settings) {
  std::string list;
  for (const auto& s : settings) list += (list.empty() ? "" : ", ") + std::string(s.key);
  return list;
}

// Good for one Run: the configuration is moved out at the end, and the line count and the seen
// keys are not reset.
class Parser {
 public:
  // The defaults do not pass through Remember, so a file may still set each of them once.
  explicit Parser(std::string_view origin) : origin_(origin), config_(DefaultHostConfig()) {}

  HostConfig Run(std::string_view text) {
    // A UTF-8 byte order mark would otherwise stick to the first line and hide its leading ';' or
    // '['.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::size_t start = 0;
    // A last line without a newline ends at text.size(), so `start` becomes size + 1 and the loop
    // stops. After a final newline one more, empty line is read, which Line skips.
    while (start <= text.size()) {
      ++line_;
      const auto end = std::min(text.find('\n', start), text.size());
      Line(Trim(text.substr(start, end - start)));
      start = end + 1;
    }
    return std::move(config_);
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw Failure(Exit::usage, std::string(origin_) + ":" + std::to_string(line_) + ": " + what);
  }

  void Line(std::string_view line) {
    if (line.empty() || line.front() == ';') return;
    if (line.front() == '[') return Section(line);
    // Only the first '=' splits, so a value may contain others; a ';' behind a value belongs to
    // the value.
    const auto eq = line.find('=');
    if (eq == std::string_view::npos)
      Fail("expected 'name = value' or '[section]', found '" + std::string(line) + "'");
    const auto key = std::string(Trim(line.substr(0, eq)));
    const auto value = std::string(Trim(line.substr(eq + 1)));
    if (key.empty()) Fail("a setting needs a name before '='");
    if (section_.empty()) Fail("'" + key + "' stands before any [section]");
    Remember(key);
    if (section_ == "system") return System(key, value);
    // Section admits three names, so whatever is neither system nor interface here is host.
    Named(section_ == "interface" ? InterfaceSettings() : HostSettings(), key, value);
  }

  void Section(std::string_view line) {
    // A lone "[" fails here, so the line has at least two characters below and size() - 2 cannot
    // wrap around.
    if (line.back() != ']') Fail("a section header ends with ']'");
    const auto name = std::string(Trim(line.substr(1, line.size() - 2)));
    if (name != "system" && name != "interface" && name != "host") {
      Fail("unknown section [" + name + "]; the sections are [system], [interface] and [host]");
    }
    section_ = name;
  }

  // Keys are recorded together with their section: a section may be opened again, but a key in it
  // can be set only once.
  void Remember(const std::string& key) {
    const auto [it, fresh] = seen_.emplace(section_ + "." + key, line_);
    if (!fresh)
      Fail("'" + key + "' is set twice in [" + section_ + "], first on line " +
           std::to_string(it->second));
  }

  void System(const std::string& key, const std::string& value) {
    if (!key.starts_with(kSystemPrefix)) {
      Fail("'" + key + "': the host's system parameters are named " + std::string(kSystemPrefix) +
           "...");
    }
    config_.systemText[key] = value;
    if (const auto number = ParseInt32(value)) {
      config_.systemInt[key] = *number;
    } else {
      // A default may have left an integer under this key. Without the erase, "#SYS#CheckDBVersion
      // = abc" would read as "abc" in text but still as 89 in number.
      config_.systemInt.erase(key);
    }
  }

  // Names match exactly, case included. An empty value fails for an integer setting but is stored
  // for a text one.
  void Named(const std::vector<Setting>& settings, const std::string& key,
             const std::string& value) {
    for (const auto& s : settings) {
      if (s.key != key) continue;
      std::int32_t number = 0;
      if (s.kind == Kind::integer) {
        const auto parsed = ParseInt32(value);
        if (!parsed) Fail(key + ": '" + value + "' is not a 32-bit integer");
        number = *parsed;
      }
      s.store(config_, number, value);
      return;
    }
    Fail("unknown setting '" + key + "' in [" + section_ + "]; known: " + KeyList(settings));
  }

  // A view, so the caller's string has to outlive the Parser.
  std::string_view origin_;
  HostConfig config_;
  std::string section_;
  int line_ = 0;
  std::map<std::string, int> seen_;
};

}  // namespace

HostConfig DefaultHostConfig() {
  HostConfig config;
  config.systemText["#SYS#CheckDBVersion"] = "89";
  config.systemInt["#SYS#CheckDBVersion"] = 89;
  // Without a name the module's lines would reach the error service with no file to go to.
  config.strParams[kLogNameParam] = "zolodlv.log";
  return config;
}

HostConfig ParseHostConfig(std::string_view text, std::string_view origin) {
  return Parser(origin).Run(text);
}

HostConfig ReadHostConfig(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    throw Failure(Exit::usage,
                  "the configuration file " + file.string() + " does not exist or is not a file");
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) throw Failure(Exit::usage, "cannot read the configuration file " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  // An empty file sets failbit on `text`, not badbit on `in`, so it passes and yields the
  // defaults.
  if (in.bad()) throw Failure(Exit::usage, "cannot read the configuration file " + file.string());
  return ParseHostConfig(text.str(), file.string());
}

}  // namespace hostsim
