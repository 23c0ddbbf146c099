// The log: a delivery object at log level 0, 1 or 2 writes the lines of that level and those
// below it through the error service into its log file, and none of a higher level.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CaseHelpers.h"

namespace check {
namespace {

struct LevelLine {
  int level;
  const char* piece;
};

const LevelLine kLines[] = {{0, ". Interface initialized ver 13, log level "},
                            {1, " url /zolo_getorder/1001.xml, extid=1001"},
                            {2, " >> intfcom.ExecuteXML <QP6CMD CMD=\"GetOrder\">"}};

std::string ReadAll(const std::string& utf8Path) {
  std::ifstream in(std::filesystem::path(std::u8string(utf8Path.begin(), utf8Path.end())),
                   std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

Outcome AtLevel(CaseContext& context, int level) {
  const std::string name = "zolo-level-" + std::to_string(level) + ".log";
  const DeliveryOptions options = WithLog(context, level, name.c_str());
  {
    Delivery delivery(context.module.Loader(), options);
    delivery.xml.Script("GetOrder", SampleAnswer());
    delivery.Get(OrderUrl(kSampleId));
  }  // the object's end stops its log thread, which writes what it holds first
  const std::string log = ReadAll(options.logFile);
  std::string expected = "in the log file: the lines of levels 0";
  for (int l = 1; l <= level; ++l) expected += " and " + std::to_string(l);
  if (level < 2) expected += ", none above " + std::to_string(level);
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

}  // namespace

GroupDef LogGroup() {
  return {"log",
          30,
          {{"log-level-0", "at log level 0 the log file gets the lines of level 0 alone",
            [](CaseContext& c) { return AtLevel(c, 0); }},
           {"log-level-1", "at log level 1 the log file gets the lines of levels 0 and 1",
            [](CaseContext& c) { return AtLevel(c, 1); }},
           {"log-level-2", "at log level 2 the log file gets the lines of levels 0 to 2",
            [](CaseContext& c) { return AtLevel(c, 2); }}}};
}

}  // namespace check
