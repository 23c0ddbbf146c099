/*
 * Turns the parsed configuration into the state the module will read. PrepareLogFolder comes
 * first, because PlaceLogName joins a relative log name to the absolute folder it returns.
 * PlaceLogName rewrites that one entry of the configuration in place, so it must run before
 * FillHost copies the four parameter maps into the host.
 */
#include "HostSetup.h"

#include <system_error>

#include "Failure.h"
#include "HostOs.h"

namespace hostsim {
namespace {
constexpr std::size_t kRegisteredNameLimit = 255;
}

std::filesystem::path PrepareLogFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // An existing path that is no folder is refused here even when ec is clear; the message then
  // ends without a reason.
  if (ec || !std::filesystem::is_directory(folder)) {
    throw Failure(Exit::usage, "cannot create the log folder " + folder.string() +
                                   (ec ? ": " + ec.message() : std::string()));
  }
  return std::filesystem::absolute(folder).lexically_normal();
}

void PlaceLogName(HostConfig& config, const std::filesystem::path& logFolder) {
  const std::string codePage = config.ansiCodePage.value_or("");
  auto it = config.strParams.find(kLogNameParam);
  if (it == config.strParams.end() || it->second.empty()) return;
  const std::filesystem::path name(std::u8string(it->second.begin(), it->second.end()));
  // An absolute name keeps its place outside the log folder, but still has to pass the length
  // check below.
  if (name.is_relative()) {
    const std::filesystem::path file = logFolder / name;
    it->second = os::HostText(file, codePage);
    if (it->second.empty()) {
      throw Failure(Exit::usage, "the log file path " + file.string() +
                                     " cannot be written in the host's code page, in which the "
                                     "module reads it; choose another --logs folder");
    }
  }
  // Bytes are counted, not characters: 255 pass, 256 are refused.
  if (it->second.size() > kRegisteredNameLimit) {
    throw Failure(Exit::usage,
                  "the log file path " + it->second + " is longer than the " +
                      std::to_string(kRegisteredNameLimit) +
                      " bytes that the module registers; choose a shorter --logs folder");
  }
}

void FillHost(ScriptHost& host, const HostConfig& config) {
  host.intSysParams = config.systemInt;
  host.strSysParams = config.systemText;
  host.intParams = config.intParams;
  host.strParams = config.strParams;
}

std::filesystem::path LogFileOf(const HostConfig& config) {
  auto it = config.strParams.find(kLogNameParam);
  return it == config.strParams.end() ? std::filesystem::path() : std::filesystem::path(it->second);
}

}  // namespace hostsim
