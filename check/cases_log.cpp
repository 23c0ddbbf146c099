// The log: a delivery object at log level 0, 1 or 2 writes the lines of that level and those
// below it through the error service into its log file, and none of a higher level; at a
// negative level none at all. What reaches the service: its file registered for log area 4
// with the sizes 10485760 and 1048576 before each line, the lines in area 4 behind a time
// stamp, one request to cut the file after the object's first line, and in the host's test
// mode each line written before the call that made it returns.
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "CaseHelpers.h"

namespace check {
namespace {

struct LevelLine {
  int level;
  const char* piece;
};

constexpr const char* kFirstLine = ". Interface initialized ver 13, log level ";

const LevelLine kLines[] = {{0, kFirstLine},
                            {1, " url /zolo_getorder/1001.xml, extid=1001"},
                            {2, " >> intfcom.ExecuteXML <QP6CMD CMD=\"GetOrder\">"}};

constexpr const char* kRegistration = "SetLogFileInfo";
constexpr const char* kOutput = "OutStringToLog";
constexpr const char* kCut = "CutErrorFileIfNeed";
constexpr const char* kArea4 = "OutStringToLog 4 ";

// A log file's name in the check's folder, e.g. zolo-level-2.log. Texts with numbers in this
// file are built by appending: GCC 12's -Wrestrict warns wrongly on a literal + std::to_string
// in optimised builds.
std::string LogFileName(const char* kind, int level) {
  std::string name("zolo-");
  name.append(kind).append("-").append(std::to_string(level)).append(".log");
  return name;
}

Outcome AtLevel(CaseContext& context, int level) {
  const std::string name = LogFileName("level", level);
  const DeliveryOptions options = WithLog(context, level, name.c_str());
  {
    Delivery delivery(context.module.Loader(), options);
    delivery.xml.Script("GetOrder", SampleAnswer());
    delivery.Get(OrderUrl(kSampleId));
  }  // the object's end stops its log thread, which writes what it holds first
  const std::string log = FileText(options.logFile);
  std::string expected = "in the log file: the lines of levels 0";
  for (int l = 1; l <= level; ++l) expected.append(" and ").append(std::to_string(l));
  if (level < 2) expected.append(", none above ").append(std::to_string(level));
  for (const LevelLine& line : kLines) {
    const bool found = log.find(line.piece) != std::string::npos;
    if (found != (line.level <= level)) {
      return Fail(expected, std::string(found ? "a line of level " : "no line of level ") +
                                std::to_string(line.level) + " (\"" + line.piece +
                                "\"); the log: " + Shortened(log, 300));
    }
  }
  return Pass(expected);
}

bool IsCall(const std::string& entry, const char* call) {
  return entry.rfind(call, 0) == 0 &&
         (entry.size() == std::strlen(call) || entry[std::strlen(call)] == ' ');
}

// What reached the error service while one object at `level` delivered the sample order, and
// the log file's name as the module registers it (the host's text, at most 255 bytes).
struct ServiceRun {
  std::vector<std::string> calls;
  std::string registeredName;
};

ServiceRun RunWithCalls(CaseContext& context, int level, const std::string& name,
                        const std::string& id) {
  const DeliveryOptions options = WithLog(context, level, name.c_str());
  ServiceCalls calls(context.settings);
  ServiceRun run;
  {
    Delivery delivery(context.module.Loader(), options);
    run.registeredName = delivery.host.strParams[0].substr(0, 255);
    delivery.xml.Script("GetOrder", SampleAnswer());
    delivery.Get(OrderUrl(id));
  }
  run.calls = calls.Entries();
  return run;
}

ServiceRun RunWithCalls(CaseContext& context, int level) {
  return RunWithCalls(context, level, LogFileName("calls", level), kSampleId);
}

Outcome NegativeLevel(CaseContext& context) {
  const ServiceRun run = RunWithCalls(context, -1);
  const std::string expected =
      "at log level -1: no line registered or written, one CutErrorFileIfNeed";
  if (run.calls != std::vector<std::string>{kCut}) {
    return Fail(expected, "the error service received " + Listed(run.calls));
  }
  return Pass(expected);
}

// A log name longer than the host's short string of 255 bytes is registered as its first 255
// bytes (the file the service then writes lies in the check's folder all the same), and a line
// with letters outside ASCII reaches the service in UTF-8.
Outcome LongNameAndUtf8(CaseContext& context) {
  const std::string id = "\xD0\x96-1001";  // Ж-1001
  const ServiceRun run = RunWithCalls(context, 1, "zolo-" + std::string(300, 'n') + ".log", id);
  const std::string registration =
      std::string(kRegistration) + " 4 10485760 1048576 " + run.registeredName;
  const std::string piece = " url /zolo_getorder/" + id + ".xml, extid=" + id;
  const std::string expected = "the log name registered as its first 255 bytes (\"" +
                               Shortened(run.registeredName) + "\") and the line \"" + piece +
                               "\" in UTF-8";
  if (run.registeredName.size() != 255) {
    return Fail(expected, "a log name of " + std::to_string(run.registeredName.size()) +
                              " bytes given to the module, too short to be cut");
  }
  bool registered = false;
  bool written = false;
  for (const std::string& call : run.calls) {
    if (IsCall(call, kRegistration) && call != registration) {
      return Fail(expected, Shortened(call, 400));
    }
    registered = registered || call == registration;
    written = written || (call.rfind(kArea4, 0) == 0 && call.find(piece) != std::string::npos);
  }
  if (!registered || !written) return Fail(expected, Listed(run.calls));
  return Pass(expected);
}

Outcome Area4(CaseContext& context) {
  const ServiceRun run = RunWithCalls(context, 2);
  const std::string registration = std::string(kRegistration) + " 4 10485760 1048576 ";
  const std::string expected = "each line written to area 4 right after \"" + registration +
                               Shortened(run.registeredName) + "\"";
  bool wrote = false;
  for (std::size_t i = 0; i < run.calls.size(); ++i) {
    const std::string& call = run.calls[i];
    const bool wrong = (IsCall(call, kRegistration) && call != registration + run.registeredName) ||
                       (IsCall(call, kOutput) && (call.rfind(kArea4, 0) != 0 || i == 0 ||
                                                  !IsCall(run.calls[i - 1], kRegistration)));
    if (wrong) {
      return Fail(expected, "call " + std::to_string(i + 1) + ": " + Shortened(call) +
                                (i > 0 ? ", after " + Shortened(run.calls[i - 1]) : ""));
    }
    wrote = wrote || IsCall(call, kOutput);
  }
  if (!wrote) return Fail(expected, "no line written: " + Listed(run.calls));
  return Pass(expected);
}

Outcome CutAfterFirstLine(CaseContext& context) {
  const ServiceRun run = RunWithCalls(context, 0);
  const std::string expected = "one CutErrorFileIfNeed, right after the first line written";
  std::size_t cuts = 0;
  std::size_t firstLine = run.calls.size();
  std::size_t firstCut = run.calls.size();
  for (std::size_t i = 0; i < run.calls.size(); ++i) {
    if (IsCall(run.calls[i], kOutput) && firstLine == run.calls.size()) firstLine = i;
    if (IsCall(run.calls[i], kCut) && cuts++ == 0) firstCut = i;
  }
  if (cuts != 1 || firstCut != firstLine + 1) {
    return Fail(expected, "the error service received " + Listed(run.calls));
  }
  return Pass(expected);
}

bool Digits(const std::string& text, std::size_t at, std::size_t count, int low, int high) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    value = value * 10 + (text[i] - '0');
  }
  return value >= low && value <= high;
}

// "dd.mm.yyyy hh:mm:ss:zzz", each colon the system's time separator, and the message right
// behind it, which begins with a blank or a full stop.
bool Stamped(const std::string& line) {
  if (line.size() < 24) return false;
  const char separator = line[13];
  return Digits(line, 0, 2, 1, 31) && line[2] == '.' && Digits(line, 3, 2, 1, 12) &&
         line[5] == '.' && Digits(line, 6, 4, 0, 9999) && line[10] == ' ' &&
         Digits(line, 11, 2, 0, 23) && !std::isdigit(static_cast<unsigned char>(separator)) &&
         Digits(line, 14, 2, 0, 59) && line[16] == separator && Digits(line, 17, 2, 0, 59) &&
         line[19] == separator && Digits(line, 20, 3, 0, 999) &&
         (line[23] == ' ' || line[23] == '.');
}

Outcome StampedLines(CaseContext& context) {
  const ServiceRun run = RunWithCalls(context, 2);
  const std::string first = std::string(kFirstLine) + "2";
  const std::string expected =
      "every line of a delivered order behind a stamp \"dd.mm.yyyy hh:mm:ss:zzz\", the first "
      "one \"<stamp>" +
      first + "\"";
  bool firstSeen = false;
  for (const std::string& call : run.calls) {
    if (!IsCall(call, kOutput)) continue;
    const std::string line = call.rfind(kArea4, 0) == 0 ? call.substr(std::strlen(kArea4)) : "";
    if (!Stamped(line) || (!firstSeen && line.substr(23) != first)) {
      return Fail(expected, Shortened(call));
    }
    firstSeen = true;
  }
  if (!firstSeen) return Fail(expected, "no line written: " + Listed(run.calls));
  return Pass(expected);
}

// In test mode the object's first line is written while the host's request for the object is
// still under way, so it has reached the service when the object is handed out.
Outcome TestModeAtOnce(CaseContext& context) {
  DeliveryOptions options = WithLog(context, 0, "zolo-test-mode.log");
  options.testMode = 5;
  ServiceCalls calls(context.settings);
  Delivery delivery(context.module.Loader(), options);
  const std::vector<std::string> written = calls.Entries();
  const std::string expected =
      "with #SYS#TestMode 5, the first line written when the object is handed out";
  for (const std::string& call : written) {
    if (call.rfind(kArea4, 0) == 0 && call.find(kFirstLine) != std::string::npos) {
      return Pass(expected);
    }
  }
  return Fail(expected, "then the error service had received " + Listed(written));
}

}  // namespace

GroupDef LogGroup() {
  return {"log",
          30,
          {{"log-level-0", "at log level 0 the log file gets the lines of level 0 alone",
            [](CaseContext& c) { return AtLevel(c, 0); }},
           {"log-level-1", "at log level 1 the log file gets the lines of levels 0 and 1",
            [](CaseContext& c) { return AtLevel(c, 1); }},
           {"log-level-2", "at log level 2 the log file gets the lines of levels 0 to 2",
            [](CaseContext& c) { return AtLevel(c, 2); }},
           {"log-level-negative-writes-nothing",
            "at a negative log level nothing is written, yet the log file is asked once to be cut",
            NegativeLevel},
           {"log-area-4-and-its-sizes",
            "every line goes to log area 4, its file registered before it with 10 MiB and 1 MiB",
            Area4},
           {"log-long-name-and-utf8-line",
            "a log name of more than 255 bytes is registered cut to 255, a Cyrillic line as UTF-8",
            LongNameAndUtf8},
           {"log-cut-after-first-line",
            "the log file is asked to be cut once, after the first line", CutAfterFirstLine},
           {"log-lines-stamped", "every line of a delivered order begins with its time stamp",
            StampedLines},
           {"log-test-mode-writes-at-once",
            "in the host's test mode a line reaches the error service before the call returns",
            TestModeAtOnce}}};
}

}  // namespace check
