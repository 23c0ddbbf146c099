// The entry points that do work: the log-file functions, and the journal hook for tests.
#include <algorithm>
#include <cstdint>
#include <string>

#include "Exports.h"
#include "Service.h"

namespace {

using errors32::TheService;

std::string ShortStringText(const unsigned char* shortString) {
  if (shortString == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(shortString + 1), shortString[0]);
}

}  // namespace

// area; a short string (length byte, then the name's 8-bit characters); size limit; what a
// cut keeps.
ERRORS32_EXPORT void QP6_CALL SetLogFileInfo(std::uint8_t area, const unsigned char* name,
                                             std::int32_t limit, std::int32_t size2) {
  try {
    std::string path = ShortStringText(name);
    TheService().journal.Record("SetLogFileInfo " + std::to_string(area) + " " +
                                std::to_string(limit) + " " + std::to_string(size2) + " " + path);
    TheService().files.Register(area, errors32::AreaFile{path, limit, size2});
  } catch (...) {
  }
}

// area; a zero-terminated 8-bit string, written as one line.
ERRORS32_EXPORT std::int32_t QP6_CALL OutStringToLog(std::uint8_t area, const char* text) {
  try {
    TheService().writes.Pass();
    std::string line = text != nullptr ? text : "";
    TheService().journal.Record("OutStringToLog " + std::to_string(area) + " " + line);
    TheService().files.Append(area, line);
  } catch (...) {
  }
  return 0;
}

ERRORS32_EXPORT std::int32_t QP6_CALL CutErrorFileIfNeed() {
  try {
    TheService().journal.Record("CutErrorFileIfNeed");
    TheService().files.CutOversized();
  } catch (...) {
  }
  return 0;
}

// Not part of the host's service: lets a test record every call above into a file (see
// CallJournal.h); null or empty stops recording.
ERRORS32_EXPORT void Errors32RecordCallsTo(const char* journalPath) {
  try {
    TheService().journal.RecordTo(journalPath != nullptr ? journalPath : "");
  } catch (...) {
  }
}

// Not part of the host's service: non-zero keeps every call above in memory from now on (none
// kept before), zero stops and forgets them (see CallJournal.h).
ERRORS32_EXPORT void Errors32KeepCalls(std::int32_t keep) {
  try {
    TheService().journal.Keep(keep != 0);
  } catch (...) {
  }
}

// Not part of the host's service: copies the calls kept so far, each ended by a zero byte, to
// buffer, as much as capacity holds, and returns how many bytes they take in all; a caller
// whose buffer was too small asks again with one of that size.
ERRORS32_EXPORT std::int32_t Errors32KeptCalls(char* buffer, std::int32_t capacity) {
  try {
    const std::string kept = TheService().journal.Kept();
    if (buffer != nullptr && capacity > 0) {
      kept.copy(buffer, std::min(kept.size(), static_cast<std::size_t>(capacity)));
    }
    return static_cast<std::int32_t>(kept.size());
  } catch (...) {
    return 0;
  }
}

// Not part of the host's service: while stalled (non-zero), OutStringToLog blocks until it is
// released (zero).
ERRORS32_EXPORT void Errors32StallWrites(std::int32_t stalled) {
  try {
    if (stalled != 0) {
      TheService().writes.Close();
    } else {
      TheService().writes.Open();
    }
  } catch (...) {
  }
}

// Not part of the host's service: how many OutStringToLog calls the stall holds now.
ERRORS32_EXPORT std::int32_t Errors32StalledWrites() {
  try {
    return TheService().writes.Held();
  } catch (...) {
    return 0;
  }
}
