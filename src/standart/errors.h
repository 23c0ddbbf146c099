// The binding to the host's error service, the library errors32.DLL that keeps the log files.
// The library is loaded on first use and stays loaded for the life of the process; its entry
// points are looked up by name into one table. Every operation loads it first and raises
// ErrorsLibraryError when it cannot be loaded or bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace standart {

class ErrorsLibraryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::size_t kErrorsEntryCount = 39;

// Loads and binds the library unless that has happened. A failed load is tried again on the
// next use; a missing required entry point fails this and every later use with the same
// message.
void LoadErrorsLibrary();

// Asks the service to cut its log files that have grown past their limits.
void CutErrorFileIfNeed();

// Hands the zero-terminated bytes of `text` to log area `area`.
void OutStringToLog(std::uint8_t area, const std::string& text);

// Registers `name`, as at most 255 bytes of the ANSI code page, as the file of log area `area`.
void SetLogFile(std::uint8_t area, const std::u16string& name, std::int32_t limit,
                std::int32_t size2);

// Diagnostics: whether entry `number` (1 to 39, in binding order) holds an address. False
// while the library is not loaded.
bool ErrorsEntryBound(std::size_t number);

}  // namespace standart
