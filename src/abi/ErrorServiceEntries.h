// The host's error service, errors32.DLL, as the module binds it: its entry points in binding
// order. The module looks every name up (all but SetLogFileInterface), refuses a service that
// lacks a required one, and calls three of them. The host's side reads the same table to tell
// whether a host's own service would bind.
#pragma once

#include <array>
#include <cstddef>

namespace qp6 {

struct ErrorServiceEntry {
  const char* name;  // null: never looked up
  bool required;
};

// Entry 34 (SetLogFileInterface) is deliberately not looked up, and entry 35 is the service's
// call that exempts an exception class from stack dumps.
inline constexpr std::array<ErrorServiceEntry, 39> kErrorServiceEntries{{
    {"NeedProcessForCode", true},
    {"SetPlaceInfo", true},
    {"PrintExecutionStack", true},
    {"PrintExecutionStackEx", true},
    {"SetTranslateProc", true},
    {"SetErrorCallback", true},
    {"ProcessErrorRec", true},
    {"ProcessFormatErrorRec", true},
    {"TranslateErrorMessage", true},
    {"CutErrorFileIfNeed", true},
    {"OutStringToLog", true},
    {"IgnoreError", true},
    {"WriteToLogError", true},
    {"ExceptError", true},
    {"ClearErrorSpecials", true},
    {"WriteToLog", true},
    {"LastError", true},
    {"LastErrorMessage", true},
    {"EnterProtocolStack", true},
    {"LeaveProtocolStack", true},
    {"NoOSMode", true},
    {"EnterNoOSMode", true},
    {"LeaveNoOSMode", true},
    {"GetNoOSMode", true},
    {"GetNoOSComments", true},
    {"SendSysErrorInfo", true},
    {"SetCheckMemoryInfo", true},
    {"ErrorsInStack", true},
    {"ErrorInStackPos", true},
    {"GetErrorInfoPtr", true},
    {"GetErrorInfoSize", true},
    {"InitErrorInfo", true},
    {"SetLogFileInfo", true},
    {nullptr, false},
    {"AddNoStackDumpException", false},
    {"DLLVersion", false},
    {"DONEDLL", false},
    {"LowGetStack", false},
    {"DecodeStackToStreamIntf", false},
}};

// The entries the module calls, by their number (1-based) in the table.
inline constexpr std::size_t kCutErrorFileIfNeedEntry = 10;
inline constexpr std::size_t kOutStringToLogEntry = 11;
inline constexpr std::size_t kSetLogFileInfoEntry = 33;
inline constexpr std::array<std::size_t, 3> kCalledErrorServiceEntries{
    kCutErrorFileIfNeedEntry, kOutStringToLogEntry, kSetLogFileInfoEntry};

}  // namespace qp6
