#include "HttpFrontend.h"

#include <httplib.h>

#include <memory>

#include "Failure.h"
#include "GuardedServer.h"
#include "HttpRequestText.h"
#include "MemoryStream.h"
#include "RequestAdmission.h"

namespace hostsim {
namespace {

constexpr char kHost[] = "127.0.0.1";
constexpr char kAnyPath[] = R"([\s\S]*)";

struct ModuleAnswer {
  std::int32_t status;
  std::string body;
  std::string note;  // set when the module misbehaved with the streams
};

// The target exactly as the client sent it: path and query, not decoded.
std::string RawTarget(const httplib::Request& req) {
  if (!req.target.empty()) return req.target;
  return req.path;
}

// A stream that the module still holds after its call returned cannot be freed under it.
std::string Abandon(std::unique_ptr<MemoryStream>& stream, const char* which) {
  if (stream->refs.Value() == 1) return {};
  const auto held = stream->refs.Value() - 1;
  stream.release();  // NOLINT: kept alive on purpose
  return std::string("the module kept ") + std::to_string(held) + " reference(s) to the " + which +
         " stream";
}

template <typename Call>
ModuleAnswer CallModule(std::int32_t preset, Call call) {
  auto request = std::make_unique<MemoryStream>();
  auto response = std::make_unique<MemoryStream>();
  ModuleAnswer answer{preset, {}, {}};
  call(request.get(), response.get(), &answer.status);
  answer.body = response->Bytes();
  answer.note = Abandon(response, "response") + Abandon(request, "request");
  return answer;
}

void Respond(const ModuleAnswer& answer, httplib::Response& res) {
  if (answer.status < 100 || answer.status > 599) {
    res.status = 500;
    res.set_content("the module set the HTTP status " + std::to_string(answer.status),
                    "text/plain; charset=utf-8");
    return;
  }
  res.status = answer.status;
  res.set_content(answer.body, answer.status == 200 ? "application/xml; charset=utf-8"
                                                    : "text/plain; charset=utf-8");
}

// The answer to a request that is not served; false for one that is.
bool Refuse(Admission admission, httplib::Response& res) {
  switch (admission) {
    case Admission::serve:
      return false;
    case Admission::wrongMethod:
      // HEAD as well: a GET may void the order, so its header-only twin cannot run it either.
      res.status = 405;
      res.set_header("Allow", kAllowedMethods);
      break;
    case Admission::bodyTooLarge:
      res.status = 413;
      res.set_content("GET and DELETE carry no request body", "text/plain; charset=utf-8");
      break;
    case Admission::badLength:
      res.status = 400;
      res.set_content("the request's body length cannot be read", "text/plain; charset=utf-8");
      break;
    case Admission::bodyMissing:
      res.status = 400;
      res.set_content("the request's announced body did not arrive", "text/plain; charset=utf-8");
      break;
  }
  return true;
}

// The console's line for a request answered without calling the module.
std::string RefusalLine(const httplib::Request& req, const httplib::Response& res) {
  return req.method + " " + RawTarget(req) + " -> " + std::to_string(res.status);
}

// GuardedServer leaves such a body unread and ends the connection after the answer.
bool BodyLeftUnread(const httplib::Request& req, std::size_t bodyLimit) {
  const auto length = DeclaredBodyLength(req);
  return !length || *length > bodyLimit;
}

}  // namespace

HttpFrontend::HttpFrontend(AccessLog log, std::function<void()> afterRequest,
                           const ServerLimits& limits)
    : limits_(limits),
      server_(std::make_unique<GuardedServer>(limits_)),
      log_(std::move(log)),
      afterRequest_(std::move(afterRequest)) {
  server_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    const Admission admission =
        GuardedServer::ServedBodyMissing() ? Admission::bodyMissing : Admit(req, limits_.bodyBytes);
    if (!Refuse(admission, res))
      return httplib::Server::HandlerResponse::Unhandled;
    if (BodyLeftUnread(req, limits_.bodyBytes)) res.set_header("Connection", "close");
    log_(RefusalLine(req, res));
    return httplib::Server::HandlerResponse::Handled;
  });
  // The body of a DELETE is read by the library after the routing above; one that did not
  // arrive leaves the library's 400 without a text, and gets the same answer as a GET's.
  const httplib::Server::HandlerWithResponse missingBody = [this](const httplib::Request& req,
                                                                  httplib::Response& res) {
    if (!GuardedServer::ServedBodyMissing() || !res.body.empty())
      return httplib::Server::HandlerResponse::Unhandled;
    Refuse(Admission::bodyMissing, res);
    log_(RefusalLine(req, res));
    return httplib::Server::HandlerResponse::Handled;
  };
  server_->set_error_handler(missingBody);
}

HttpFrontend::~HttpFrontend() = default;

int HttpFrontend::Bind(int port) {
  const int bound = server_->Bind(kHost, port);
  if (bound <= 0) {
    throw Failure(Exit::server, "cannot listen on " + std::string(kHost) + ":" +
                                    std::to_string(port) + " (is the port in use?)");
  }
  return bound;
}

void HttpFrontend::Serve(iQP6HttpServerInterface& http, iQP6HttpServerInterface2& http2,
                         GetRoute route) {
  auto finish = [this](const httplib::Request& req, const std::string& target,
                       const ModuleAnswer& answer, httplib::Response& res) {
    Respond(answer, res);
    ++served_;
    if (afterRequest_) afterRequest_();
    log_(req.method + " " + target + " -> " + std::to_string(res.status) + ", " +
         std::to_string(answer.body.size()) + " bytes" +
         (answer.note.empty() ? "" : "; " + answer.note));
  };

  server_->Get(kAnyPath, [&http, &http2, route, finish](const httplib::Request& req,
                                                        httplib::Response& res) {
    const std::string target = RawTarget(req);
    ModuleAnswer answer;
    if (route == GetRoute::content) {
      const std::u16string url = Utf8ToUtf16(target);
      answer = CallModule(kPresetGetStatus,
                          [&](ITransportStream* in, ITransportStream* out, std::int32_t* status) {
                            http.getHTTPContent(url.c_str(), 0, in, out, status);
                          });
    } else {
      const std::string document = RequestDocument(target, "GET");
      answer = CallModule(kPresetGetStatus,
                          [&](ITransportStream* in, ITransportStream* out, std::int32_t* status) {
                            http2.getHTTPContent2(document.c_str(), in, out, status);
                          });
    }
    finish(req, target, answer, res);
  });

  server_->Delete(kAnyPath, [&http2, finish](const httplib::Request& req, httplib::Response& res) {
    const std::string target = RawTarget(req);
    const std::string document = RequestDocument(target, "DELETE");
    const ModuleAnswer answer =
        CallModule(kPresetDeleteStatus,
                   [&](ITransportStream* in, ITransportStream* out, std::int32_t* status) {
                     http2.getHTTPContent2(document.c_str(), in, out, status);
                   });
    finish(req, target, answer, res);
  });

  if (stopRequested_.load()) return;
  server_->listen_after_bind();
}

// The server can be stopped only while it listens, and only once: a second stop would find
// its socket gone. Callers repeat Stop until Serve has returned.
void HttpFrontend::Stop() {
  stopRequested_ = true;
  if (server_->is_running() && !stopIssued_.exchange(true)) server_->stop();
}

}  // namespace hostsim
