#include "Report.h"

#include <cstdio>
#include <cstdlib>

namespace check {
namespace {

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", seconds);
  return text;
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// A figure that is a number is written as one.
std::string JsonValue(const std::string& text) {
  if (text.empty()) return JsonString(text);
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size() ? text : JsonString(text);
}

const char* VerdictName(Verdict verdict) {
  switch (verdict) {
    case Verdict::Passed:
      return "passed";
    case Verdict::Failed:
      return "failed";
    case Verdict::NotJudged:
      return "not judged under wine";
  }
  return "failed";
}

}  // namespace

Counts Count(const std::vector<CaseResult>& cases) {
  Counts counts;
  for (const CaseResult& result : cases) {
    if (result.verdict == Verdict::Passed) ++counts.passed;
    if (result.verdict == Verdict::Failed) ++counts.failed;
    if (result.verdict == Verdict::NotJudged) ++counts.notJudged;
  }
  return counts;
}

int ExitCode(const Report& report) {
  if (!report.loadFailure.empty()) return 2;
  return Count(report.cases).failed > 0 ? 1 : 0;
}

std::string HeaderText(const Report& report) {
  std::string text = "zolodlv-check " + report.checkVersion + "\n";
  for (const auto& [label, value] : report.environment) {
    text +=
        "  " + label + std::string(label.size() < 14 ? 14 - label.size() : 1, ' ') + value + "\n";
  }
  if (report.underWine) {
    text += "  under wine    yes: a case that wine's MSXML cannot pass is not judged here\n";
  }
  return text + "\n";
}

std::string CaseLine(const CaseResult& result) {
  switch (result.verdict) {
    case Verdict::Passed:
      return "PASS  " + result.name + " (" + Seconds(result.seconds) + ")\n";
    case Verdict::Failed:
      return "FAIL  " + result.name + ": expected " + result.expected + "; got " + result.got +
             "\n";
    case Verdict::NotJudged:
      return "NOT JUDGED UNDER WINE  " + result.name + ": " + result.reason +
             (result.got.empty() ? std::string() : " (came: " + result.got + ")") + "\n";
  }
  return {};
}

std::string FiguresText(const Figures& figures) {
  if (figures.All().empty()) return {};
  std::string text = "\nload (the module beside the bare XML library calls doing the same work)\n";
  for (const auto& [name, value] : figures.All()) {
    text += "  " + name + std::string(name.size() < 26 ? 26 - name.size() : 1, ' ') + value + "\n";
  }
  return text;
}

std::string SummaryLine(const Report& report) {
  if (!report.loadFailure.empty()) {
    return "the module could not be loaded: " + report.loadFailure + "\n";
  }
  const Counts counts = Count(report.cases);
  std::string line =
      std::to_string(counts.passed) + " passed, " + std::to_string(counts.failed) + " failed";
  if (report.underWine) line += ", " + std::to_string(counts.notJudged) + " not judged";
  return line + "\n";
}

std::string JsonText(const Report& report) {
  std::string json = "{\n  \"check\": {\"name\": \"zolodlv-check\", \"version\": " +
                     JsonString(report.checkVersion) + "},\n  \"environment\": {";
  for (std::size_t i = 0; i < report.environment.size(); ++i) {
    json += (i == 0 ? "\n    " : ",\n    ") + JsonString(report.environment[i].first) + ": " +
            JsonString(report.environment[i].second);
  }
  json += std::string("\n  },\n  \"underWine\": ") + (report.underWine ? "true" : "false") + ",\n";
  if (!report.loadFailure.empty())
    json += "  \"loadFailure\": " + JsonString(report.loadFailure) + ",\n";
  json += "  \"cases\": [";
  for (std::size_t i = 0; i < report.cases.size(); ++i) {
    const CaseResult& c = report.cases[i];
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", c.seconds);
    json += std::string(i == 0 ? "\n" : ",\n") + "    {\"group\": " + JsonString(c.group) +
            ", \"name\": " + JsonString(c.name) +
            ", \"result\": " + JsonString(VerdictName(c.verdict)) +
            ", \"expected\": " + JsonString(c.expected) + ", \"got\": " + JsonString(c.got) +
            ", \"reason\": " + JsonString(c.reason) + ", \"durationSeconds\": " + seconds + "}";
  }
  json += "\n  ],\n  \"load\": {";
  const auto& figures = report.figures.All();
  for (std::size_t i = 0; i < figures.size(); ++i) {
    json += (i == 0 ? "\n    " : ",\n    ") + JsonString(figures[i].first) + ": " +
            JsonValue(figures[i].second);
  }
  const Counts counts = Count(report.cases);
  json += "\n  },\n  \"summary\": {\"passed\": " + std::to_string(counts.passed) +
          ", \"failed\": " + std::to_string(counts.failed) +
          ", \"notJudged\": " + std::to_string(counts.notJudged) +
          ", \"exitCode\": " + std::to_string(ExitCode(report)) + "}\n}\n";
  return json;
}

}  // namespace check
