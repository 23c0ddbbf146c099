// HttpFrontend: the host's HTTP server. It listens on 127.0.0.1 and hands every GET and DELETE
// to the module's HTTP interfaces, one call per request on cpp-httplib's worker threads, and
// answers with the status the module set and the bytes it wrote. Every other method is answered
// 405, a request body (which neither GET nor DELETE carries) over a small limit 413.
//
// The status the host puts in before each call (the module leaves it alone where it has
// nothing to say): 500 for a GET, so a request the module gave up on reads as a failure; 202
// for a DELETE, whose void the module sends without looking at the host's answer.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ServerLimits.h"
#include "qp6Intf.h"

namespace hostsim {

class GuardedServer;

inline constexpr std::int32_t kPresetGetStatus = 500;
inline constexpr std::int32_t kPresetDeleteStatus = 202;

enum class GetRoute { content, content2 };

class HttpFrontend {
 public:
  // One line per request for the user's console ("GET /x -> 200, 120 bytes").
  using AccessLog = std::function<void(const std::string&)>;
  // afterRequest runs once a request's module call has returned (the simulator trims the
  // application object's call record there). limits: what one client may take.
  HttpFrontend(AccessLog log, std::function<void()> afterRequest, const ServerLimits& limits = {});
  ~HttpFrontend();
  HttpFrontend(const HttpFrontend&) = delete;
  HttpFrontend& operator=(const HttpFrontend&) = delete;

  // Binds 127.0.0.1:port (0: any free port) and returns the port. Throws Failure(Exit::server).
  int Bind(int port);
  // Serves until Stop; returns at once when Stop came first. Handlers have finished on return.
  void Serve(iQP6HttpServerInterface& http, iQP6HttpServerInterface2& http2, GetRoute route);
  // [any thread] Asks Serve to return. Before Serve listens it only marks the request, so a
  // caller repeats it until Serve has returned.
  void Stop();
  std::uint64_t Served() const { return served_.load(); }

 private:
  const ServerLimits limits_;
  std::unique_ptr<GuardedServer> server_;
  AccessLog log_;
  std::function<void()> afterRequest_;
  std::atomic<bool> stopRequested_{false};
  std::atomic<bool> stopIssued_{false};
  std::atomic<std::uint64_t> served_{0};
};

}  // namespace hostsim
