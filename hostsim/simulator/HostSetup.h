// HostSetup: the simulated host's application object, filled from the configuration file.
#pragma once

#include <filesystem>

#include "HostConfig.h"
#include "ScriptHost.h"

namespace hostsim {

// Creates the folder (with its parents) and returns it as an absolute path.
// Throws Failure(Exit::usage) when it cannot be created.
std::filesystem::path PrepareLogFolder(const std::filesystem::path& folder);

// A relative log name (text parameter 0) is put inside the log folder, since the error
// service writes to the name exactly as the module registers it. Throws Failure(Exit::usage)
// when the path is longer than the 255 bytes the module can register.
void PlaceLogName(HostConfig& config, const std::filesystem::path& logFolder);

// The system and interface parameters of the configuration, as the application object answers.
void FillHost(ScriptHost& host, const HostConfig& config);

// The log file that the module will write, for the user; empty when no name is configured.
std::filesystem::path LogFileOf(const HostConfig& config);

}  // namespace hostsim
