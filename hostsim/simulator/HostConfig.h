// The simulator's configuration file: what the host answers when the module reads its system
// parameters and the interface's own parameters, and how the host offers the interface.
//
//   ; comment lines start with a semicolon
//   [system]
//   #SYS#CheckDBVersion = 89
//   [interface]
//   LogName = zolodlv.log
//   LogLevel = 2
//   [host]
//   InterfaceNumber = 1
//
// Every mistake is reported with the file and line; nothing is silently ignored.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace hostsim {

struct HostConfig {
  // System parameters by their full name ("#SYS#TestMode"): every value is readable as text,
  // and as an integer when it is one.
  std::map<std::string, std::string> systemText;
  std::map<std::string, std::int32_t> systemInt;
  // The interface's own parameters by index, as the module reads them.
  std::map<std::int32_t, std::int32_t> intParams;
  std::map<std::int32_t, std::string> strParams;
  // How the host offers the interface to the module.
  std::int32_t interfaceNumber = 1;
  std::int32_t interfaceVersion = 22;
  // The 8-bit code page that the module uses for the host's texts; unset: leave the process's.
  std::optional<std::string> ansiCodePage;
};

// The configuration that applies when no file is given: "#SYS#CheckDBVersion" 89 and the log
// name "zolodlv.log"; everything else is left to the module's defaults.
HostConfig DefaultHostConfig();

// Parses the text of a configuration file over the defaults. `origin` names the file in
// messages. Throws Failure(Exit::usage) with "origin:line: what is wrong".
HostConfig ParseHostConfig(std::string_view text, std::string_view origin);

// Reads and parses the file; an unreadable file is a Failure(Exit::usage) as well.
HostConfig ReadHostConfig(const std::filesystem::path& file);

// The interface's parameter indexes behind the names of the [interface] section.
inline constexpr std::int32_t kLogNameParam = 0;
inline constexpr std::int32_t kLogLevelParam = 1;
inline constexpr std::int32_t kDeletionModeParam = 2;
inline constexpr std::int32_t kReasonCodeParam = 3;
inline constexpr std::int32_t kStationIdParam = 4;

}  // namespace hostsim
