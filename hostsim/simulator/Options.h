// The command line of qp6-hostsim.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "HttpFrontend.h"
#include "StoreXml.h"

namespace hostsim {

struct Options {
  std::filesystem::path module;  // default: libzolodlv.so beside the executable
  std::filesystem::path orders;  // required
  std::filesystem::path logs = "logs";
  std::optional<std::filesystem::path> config;
  int port = 8080;
  GetRoute route = GetRoute::content;
  ServerLimits limits;  // --body-time sets requestReadTime
  // --orders-as-stored: asStored
  StoredAnswers answers = StoredAnswers::asHost;
  bool help = false;
};

// Throws Failure(Exit::usage) naming the argument that is wrong.
Options ParseOptions(const std::vector<std::string>& args, const std::filesystem::path& executable);

std::string Usage();

}  // namespace hostsim
