// The host the check plays: the module loaded by its path with the check's own error service
// before it, and delivery objects opened as the host opens them, on hostkit's scripted host.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HostSession.h"
#include "MemoryStream.h"
#include "ModuleLoader.h"
#include "ScriptHost.h"
#include "ScriptXml.h"
#include "qp6Intf.h"

namespace check {

struct Settings;

// The database version (#SYS#CheckDBVersion) of the host the check plays; the interface version
// it offers is hostkit's (hostsim::DeliveryRequest).
inline constexpr std::int32_t kDatabaseVersion = 89;

// The folder inside the check's temporary folder that holds its error service.
std::string ErrorServiceFolder(const std::string& workDir);
// Writes the error service the check carries into the temporary folder (once, by the check
// that starts the groups).
void WriteErrorService(const std::string& workDir);

// The module of this group's process. Loads the check's error service by its full path first,
// once per process, so the module finds that one and never a file of the site's.
class ModuleUnderCheck {
 public:
  explicit ModuleUnderCheck(const Settings& settings);
  hostsim::ModuleLoader& Loader();  // loads on first use; throws when it cannot
  void Unload();                    // the next Loader() loads it again
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::unique_ptr<hostsim::ModuleLoader> loader_;
};

// The calls that reach the check's error service while an object of this class lives, one
// entry a call, as hostkit/errors32's CallJournal writes them: "SetLogFileInfo <area> <limit>
// <second size> <name>", "OutStringToLog <area> <text>", "CutErrorFileIfNeed".
class ServiceCalls {
 public:
  // Throws std::runtime_error when the service the module uses keeps no record.
  explicit ServiceCalls(const Settings& settings);
  ~ServiceCalls();
  ServiceCalls(const ServiceCalls&) = delete;
  ServiceCalls& operator=(const ServiceCalls&) = delete;

  std::vector<std::string> Entries() const;

 private:
  using KeepProc = void (*)(std::int32_t keep);
  using KeptProc = std::int32_t (*)(char* buffer, std::int32_t capacity);
  KeepProc keep_ = nullptr;
  KeptProc kept_ = nullptr;
};

// The settings a delivery object reads when it starts. One left empty is not configured: the
// host has no value for it, and the module takes its own default.
struct DeliveryOptions {
  std::optional<std::int32_t> logLevel;      // integer parameter 1
  std::string logFile;                       // text parameter 0, UTF-8; empty: no log
  std::optional<std::int32_t> deletionMode;  // integer parameter 2
  std::optional<std::int32_t> reason;        // integer parameter 3
  std::optional<std::int32_t> station;       // integer parameter 4
  std::optional<std::int32_t> testMode;      // the system parameter #SYS#TestMode
};

// Makes `host` one that the module's version gate lets through.
void LetThrough(hostsim::ScriptHost& host);

struct HttpAnswer {
  std::int32_t status = 0;
  std::string body;
};

// One delivery object of the module as the host's HTTP server holds it, with a scripted host.
// It ends as the host ends its work with the module: the object released, then DONEDLL, which
// lets go of the host.
class Delivery {
 public:
  // Throws std::runtime_error (a hostsim::SessionError) when the module does not hand the
  // object out.
  Delivery(hostsim::ModuleLoader& module, const DeliveryOptions& options);
  Delivery(const Delivery&) = delete;
  Delivery& operator=(const Delivery&) = delete;

  // getHTTPContent with a UTF-8 URL; the status starts as `initial`.
  HttpAnswer Get(const std::string& url, std::int32_t initial = 0);
  // getHTTPContent2 with a request document.
  HttpAnswer Get2(const std::string& request, std::int32_t initial = 0);
  // The commands that reached the host, in order.
  std::vector<std::string> Commands() const;

  hostsim::ScriptHost host;
  hostsim::ScriptXml xml{host};

 private:
  hostsim::HostSession session_;
  hostsim::ModuleObject object_;
  iQP6HttpServerInterface* http_ = nullptr;
  iQP6HttpServerInterface2* http2_ = nullptr;
};

// The request document of getHTTPContent2.
std::string RequestDocument(const std::string& url, const std::string& method);
// UTF-8 to the UTF-16 of a URL.
std::u16string Utf16(const std::string& utf8);

}  // namespace check
