/*
 * Writes the check's error service to disk, loads it into the process, and drives the module's
 * delivery objects against a scripted host. WriteErrorService has to run before a ModuleUnderCheck
 * is constructed, because that constructor loads the written file; ServiceCalls looks up its
 * recording functions under the same path. A Delivery fills its host with parameters, opens a
 * session on the module and turns each request into an HttpAnswer.
 */
#include "CheckHost.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <stdexcept>

#include "Embedded.h"
#include "HostSystem.h"
#include "Options.h"
#include "Paths.h"
#include "System.h"

namespace check {
namespace {

constexpr const char* kErrorServiceName = "errors32.DLL";

std::string ErrorServicePath(const std::string& workDir) {
  return Utf8Of(PathOf(ErrorServiceFolder(workDir)) / kErrorServiceName);
}

void LoadErrorServiceOnce(const std::string& workDir) {
  static std::once_flag once;
  static std::string failure;
  // A failure is stored as text, not thrown in here, because a callable that throws leaves the
  // flag unset and the next caller would run it again. After a failed load every call throws the
  // same message, and only the first call's workDir counts.
  std::call_once(once, [&] {
    const std::string path = ErrorServicePath(workDir);
    std::string why;
    if (!sys::LoadForGood(path, &why)) failure = "the check's error service did not load: " + why;
  });
  if (!failure.empty()) throw std::runtime_error(failure);
}

}  // namespace

std::string ErrorServiceFolder(const std::string& workDir) {
  return Utf8Of(PathOf(workDir) / "error-service");
}

void WriteErrorService(const std::string& workDir) {
  const std::filesystem::path folder = PathOf(ErrorServiceFolder(workDir));
  std::filesystem::create_directories(folder);
  std::ofstream out(folder / kErrorServiceName, std::ios::binary);
  const std::string_view bytes = embedded::ErrorService();
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("the check's error service could not be written");
}

ModuleUnderCheck::ModuleUnderCheck(const Settings& settings) : path_(settings.modulePath) {
  LoadErrorServiceOnce(settings.workDir);
}

hostsim::ModuleLoader& ModuleUnderCheck::Loader() {
  // A loader that failed is kept, so later calls report its error again; only Unload makes room
  // for a new attempt. Unload also destroys the object that earlier returned references point to.
  if (!loader_) {
    loader_ = std::make_unique<hostsim::ModuleLoader>(path_);
  }
  if (!loader_->Loaded()) throw std::runtime_error(loader_->Error());
  return *loader_;
}

void ModuleUnderCheck::Unload() { loader_.reset(); }

ServiceCalls::ServiceCalls(const Settings& settings) {
  const std::string path = ErrorServicePath(settings.workDir);
  keep_ = reinterpret_cast<KeepProc>(sys::EntryPointOf(path, "Errors32KeepCalls"));
  kept_ = reinterpret_cast<KeptProc>(sys::EntryPointOf(path, "Errors32KeptCalls"));
  // Both functions are needed before recording is switched on. When this throws, the destructor
  // does not run, so keep_ is not called through a null pointer.
  if (keep_ == nullptr || kept_ == nullptr) {
    throw std::runtime_error("the check's error service keeps no record of its calls");
  }
  keep_(1);
}

ServiceCalls::~ServiceCalls() { keep_(0); }

std::vector<std::string> ServiceCalls::Entries() const {
  // Calls that come in between asking for the size and copying make the copy ask again.
  std::string kept;
  for (std::int32_t size = kept_(nullptr, 0);;) {
    kept.resize(static_cast<std::size_t>(size));
    const std::int32_t whole = kept_(kept.data(), size);
    if (whole <= size) break;
    size = whole;
  }
  std::vector<std::string> entries;
  // Each entry ends with a zero byte, so "A\0BC\0" gives "A" and "BC"; text after the last zero
  // would not become an entry.
  for (std::size_t start = 0, end; (end = kept.find('\0', start)) != std::string::npos;
       start = end + 1) {
    entries.push_back(kept.substr(start, end - start));
  }
  return entries;
}

void LetThrough(hostsim::ScriptHost& host) {
  host.intSysParams["#SYS#CheckDBVersion"] = kDatabaseVersion;
}

namespace {

void SetIfGiven(std::map<std::int32_t, std::int32_t>& params, std::int32_t index,
                const std::optional<std::int32_t>& value) {
  if (value) params[index] = *value;
}

}  // namespace

Delivery::Delivery(hostsim::ModuleLoader& module, const DeliveryOptions& options)
    : session_(module) {
  // The host is filled completely before Open, since the object reads its settings when it starts.
  LetThrough(host);
  host.served.push_back({qp6::IID_iQP6XMLInterface, {&xml, QP6_S_OK}});
  if (!options.logFile.empty()) {
    host.strParams[0] = hostsim::os::HostText(PathOf(options.logFile), sys::AnsiCodePageName());
  }
  SetIfGiven(host.intParams, 1, options.logLevel);
  SetIfGiven(host.intParams, 2, options.deletionMode);
  SetIfGiven(host.intParams, 3, options.reason);
  SetIfGiven(host.intParams, 4, options.station);
  if (options.testMode) host.intSysParams["#SYS#TestMode"] = *options.testMode;
  session_.Init();
  object_ = session_.Open(host, hostsim::DeliveryRequest());
  http_ = object_.Get<iQP6HttpServerInterface>(qp6::IID_iQP6HttpServerInterface);
  http2_ = object_.Get<iQP6HttpServerInterface2>(qp6::IID_iQP6HttpServerInterface2);
}

HttpAnswer Delivery::Get(const std::string& url, std::int32_t initial) {
  hostsim::MemoryStream request;
  hostsim::MemoryStream response;
  // The status goes in as `initial` and comes back through the same field, so it keeps that value
  // if the module writes none.
  HttpAnswer answer{initial, {}};
  const std::u16string wide = Utf16(url);
  http_->getHTTPContent(wide.c_str(), 0, &request, &response, &answer.status);
  answer.body = response.Bytes();
  return answer;
}

HttpAnswer Delivery::Get2(const std::string& request, std::int32_t initial) {
  hostsim::MemoryStream requestStream;
  hostsim::MemoryStream response;
  HttpAnswer answer{initial, {}};
  http2_->getHTTPContent2(request.c_str(), &requestStream, &response, &answer.status);
  answer.body = response.Bytes();
  return answer;
}

std::vector<std::string> Delivery::Commands() const {
  std::vector<std::string> commands;
  for (const auto& received : xml.Requests()) commands.push_back(received.bytes);
  return commands;
}

// Both texts go in as they are, so a caller who wants a well-formed document escapes them first.
// An empty method leaves the element out.
std::string RequestDocument(const std::string& url, const std::string& method) {
  std::string doc = "<Request><URL>" + url + "</URL>";
  if (!method.empty()) doc += "<Method>" + method + "</Method>";
  return doc + "</Request>";
}

std::u16string Utf16(const std::string& utf8) {
  const std::string bytes = sys::Utf16Bytes(utf8);
  std::u16string out(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < out.size(); ++i) {
    // The low byte comes first: AC 20 becomes 0x20AC. Without the casts to unsigned char, a byte
    // such as AC could be sign-extended and spoil the high half.
    out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                   (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
  return out;
}

}  // namespace check
