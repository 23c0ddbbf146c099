#include "ModuleSession.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "Failure.h"

namespace hostsim {
namespace {

constexpr std::int32_t kServerDllType = 3;

// What the version gate's refusals mean, in the words of the configuration file.
std::string GateRefusal(std::int32_t code, std::int32_t offered, std::int32_t supported) {
  switch (code) {
    case 3:
      return "the module supports interface version " + std::to_string(supported) +
             " at most, the host offered " + std::to_string(offered) +
             " (InterfaceVersion in [host])";
    case 10:
      return "the module needs a newer middle server (#SYS#MidServVersion in [system])";
    case 11:
      return "the module needs a newer database (#SYS#CheckDBVersion in [system], at least 89)";
    default:
      return "GetQP6ServerInterface failed with code " + std::to_string(code);
  }
}

std::string DescriptionOf(const tDLLInfo& info) {
  const auto& text = info.Description;
  return std::string(text.Chars, text.Length);
}

}  // namespace

ModuleSession::ModuleSession(const std::string& path, iQP6HostApplication& host,
                             const ModuleRequest& request) {
  std::error_code ec;
  // The path is UTF-8 (std::filesystem's narrow text here): read as that, not as ANSI text.
  const std::filesystem::path file(std::u8string(path.begin(), path.end()));
  if (!std::filesystem::is_regular_file(file, ec)) {
    throw Failure(Exit::module, "the module " + path + " does not exist or is not a file");
  }
  loader_ = std::make_unique<ModuleLoader>(path);
  if (!loader_->Loaded()) throw Failure(Exit::module, loader_->Error());
  try {
    Start(host, request);
  } catch (...) {
    Close();
    throw;
  }
}

ModuleSession::~ModuleSession() { Close(); }

void ModuleSession::Start(iQP6HostApplication& host, const ModuleRequest& request) {
  tDLLInfo info{};
  std::int32_t error = 0;
  if (loader_->INITDLL(0, 0, kServerDllType, 0, &info, &error) == qp6False) {
    throw Failure(Exit::module,
                  "INITDLL refused DLL type 3 with error code " + std::to_string(error));
  }
  initialised_ = true;
  description_ = DescriptionOf(info);
  version_ = info.DLLVersion;

  std::int32_t version = request.interfaceVersion;
  const std::int32_t code =
      loader_->GetQP6ServerInterface(&version, &host, request.interfaceNumber, &server_);
  if (code != 0) {
    server_ = nullptr;  // a refusing gate leaves the argument alone; it held nothing of ours
    throw Failure(Exit::module, GateRefusal(code, request.interfaceVersion, version));
  }
  if (server_ == nullptr) throw Failure(Exit::module, "GetQP6ServerInterface gave no interface");
  http_ =
      Query<iQP6HttpServerInterface>(qp6::IID_iQP6HttpServerInterface, "iQP6HttpServerInterface");
  http2_ = Query<iQP6HttpServerInterface2>(qp6::IID_iQP6HttpServerInterface2,
                                           "iQP6HttpServerInterface2");
}

template <typename I>
I* ModuleSession::Query(const tGUID& iid, const char* name) {
  void* out = nullptr;
  if (server_->QueryInterface(iid, &out) != QP6_S_OK || out == nullptr) {
    throw Failure(Exit::module, std::string("the module's interface does not serve ") + name);
  }
  return static_cast<I*>(out);
}

void ModuleSession::Close() noexcept {
  if (http2_ != nullptr) std::exchange(http2_, nullptr)->Release();
  if (http_ != nullptr) std::exchange(http_, nullptr)->Release();
  if (server_ != nullptr) std::exchange(server_, nullptr)->Release();
  if (initialised_ && loader_ && loader_->DONEDLL != nullptr) {
    initialised_ = false;
    loader_->DONEDLL();
  }
}

}  // namespace hostsim
