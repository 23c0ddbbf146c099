/*
 * Carries case results and figures from one process to another through a text file with one
 * tab-separated record per line. AppendResult adds the records of one case, and ReadResults
 * rebuilds them all from the start of the file. The runner takes the number of case records as the
 * index of the case in progress, so each case must be appended exactly once and in the group's
 * order. Group and description are not stored; the runner fills them in after reading.
 */
#include "Results.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Paths.h"

namespace check {
namespace {

// Tabs separate fields and newlines end records, so neither may appear raw inside a text. The
// backslash is doubled so that a literal backslash followed by "t" does not come back as a tab.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string Unescaped(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A lone backslash at the very end is kept as it is, so the read of the next character below
    // stays inside the text.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
  }
  return out;
}

// Splits before unescaping, so an escaped tab stays within its field. Empty fields are kept, also
// at the end: a case record with no dump file still has its eight fields.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t from = 0;
  for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1) {
    fields.push_back(Unescaped(line.substr(from, tab - from)));
  }
  fields.push_back(Unescaped(line.substr(from)));
  return fields;
}

// The verdict as the results file writes it; a failure in which the process ended has a word
// of its own, so that the report can say what to do about a crash.
const char* VerdictWord(const CaseResult& result) {
  switch (result.verdict) {
    case Verdict::Passed:
      return "passed";
    case Verdict::Failed:
      return result.processEnded ? "ended" : "failed";
    case Verdict::Skipped:
      return "skipped";
    case Verdict::NotSelected:
      return "not-selected";
  }
  return "failed";
}

// Any word not listed, "ended" included, reads as a failure, so a damaged verdict can never count
// as a pass.
void ReadVerdict(const std::string& word, CaseResult* result) {
  result->verdict = word == "passed"         ? Verdict::Passed
                    : word == "skipped"      ? Verdict::Skipped
                    : word == "not-selected" ? Verdict::NotSelected
                                             : Verdict::Failed;
  result->processEnded = word == "ended";
}

}  // namespace

void AppendResult(const std::string& file, const CaseResult& result, const Figures& figures) {
  std::ofstream out(PathOf(file), std::ios::binary | std::ios::app);
  // Figures go first, so that once the case record is there, its figures are too.
  for (const auto& [name, value] : figures.All()) {
    out << "figure\t" << Escaped(name) << '\t' << Escaped(value) << '\n';
  }
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.3f", result.seconds);
  out << "case\t" << Escaped(result.name) << '\t' << VerdictWord(result) << '\t' << seconds << '\t'
      << Escaped(result.expected) << '\t' << Escaped(result.got) << '\t' << Escaped(result.reason)
      << '\t' << Escaped(result.dumpFile) << '\n';
  out.flush();
}

// A file that cannot be opened yields no records, which the runner sees as no case finished. Lines
// with another first word or number of fields are passed over, such as a record cut off before its
// last field.
GroupResults ReadResults(const std::string& file) {
  GroupResults results;
  std::ifstream in(PathOf(file), std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> fields = Fields(line);
    if (fields.size() == 3 && fields[0] == "figure") {
      results.figures.Set(fields[1], fields[2]);
    } else if (fields.size() == 8 && fields[0] == "case") {
      CaseResult result;
      result.name = fields[1];
      ReadVerdict(fields[2], &result);
      result.seconds = std::atof(fields[3].c_str());
      result.expected = fields[4];
      result.got = fields[5];
      result.reason = fields[6];
      result.dumpFile = fields[7];
      results.cases.push_back(std::move(result));
    }
  }
  return results;
}

}  // namespace check
