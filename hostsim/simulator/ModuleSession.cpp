/*
 * Starts the module in steps, each of which needs the one before: the file is checked, HostSession
 * is created, Init runs, then Open fills delivery_ with the interfaces that Http and Http2 look
 * up. A SessionError from these steps reaches the constructor, which closes what was opened and
 * rethrows it as a Failure.
 */
#include "ModuleSession.h"

#include <filesystem>
#include <system_error>

#include "Failure.h"

namespace hostsim {
namespace {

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
  // With ec passed, a path that cannot be examined yields false instead of throwing, and so ends
  // in the same Failure.
  if (!std::filesystem::is_regular_file(file, ec)) {
    throw Failure(Exit::module, "the module " + path + " does not exist or is not a file");
  }
  try {
    session_ = std::make_unique<HostSession>(path);
    Start(host, request);
  } catch (const SessionError& error) {
    // A constructor that throws never gets its destructor run, so the partly started session is
    // ended here.
    Close();
    throw Failure(Exit::module, error.what());
  }
}

void ModuleSession::Start(iQP6HostApplication& host, const ModuleRequest& request) {
  const tDLLInfo info = session_->Init(3);
  description_ = DescriptionOf(info);
  version_ = info.DLLVersion;
  ObjectRequest asked = DeliveryRequest(request.interfaceNumber);
  asked.interfaceVersion = request.interfaceVersion;
  std::int32_t supported = 0;
  try {
    delivery_ = session_->Open(host, asked, &supported);
  } catch (const SessionError& error) {
    // Only a nonzero code from the interface request has a meaning to translate; other errors pass
    // on unchanged. Code 3 with 30 offered and 22 supported reads "supports interface version 22
    // at most, the host offered 30".
    if (error.step != SessionStep::serverInterface || error.code == 0) throw;
    throw SessionError(error.step, error.code,
                       GateRefusal(error.code, request.interfaceVersion, supported));
  }
}

iQP6HttpServerInterface& ModuleSession::Http() const {
  return *delivery_.Get<iQP6HttpServerInterface>(qp6::IID_iQP6HttpServerInterface);
}

iQP6HttpServerInterface2& ModuleSession::Http2() const {
  return *delivery_.Get<iQP6HttpServerInterface2>(qp6::IID_iQP6HttpServerInterface2);
}

// The interfaces go before the session that supplied them ends. session_ is still null when
// creating HostSession itself threw.
void ModuleSession::Close() noexcept {
  delivery_.Release();
  if (session_) session_->End();
}

}  // namespace hostsim
