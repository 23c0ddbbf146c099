// GuardedServer: cpp-httplib's server with the simulator's own handling of each connection.
// Accepted sockets send without delay; every request is held to the ServerLimits by a
// ConnectionStream; the workers come from a ConnectionPool that slow clients cannot fill; a
// body that the request may not carry is never read, and the connection then ends. Every
// answer after which the connection ends says "Connection: close", a head over its limit
// included, which the library itself would leave unanswered.
#pragma once

#include <httplib.h>

#include <atomic>

#include "ServerLimits.h"

namespace hostsim {

class ConnectionPool;
class ConnectionStream;

class GuardedServer : public httplib::Server {
 public:
  explicit GuardedServer(const ServerLimits& limits);

  // Binds as bind_to_port (0: any free port, which is returned) with a listen queue as long
  // as the system allows, so that a burst of new connections is not turned away while the
  // workers start. -1 on failure.
  int Bind(const char* host, int port);
  // [a handler] The request being answered announced a body that did not arrive in time.
  static bool ServedBodyMissing();

 private:
  bool process_and_close_socket(socket_t sock) override;
  // Runs once a request's head is read, before it is routed. False: its body stays unread.
  bool PrepareBody(const httplib::Request& req, ConnectionStream& stream) const;
  // While other connections wait for a worker: true when this one is to make way.
  bool MakeWay() const;

  const ServerLimits limits_;
  std::atomic<ConnectionPool*> pool_{nullptr};
};

}  // namespace hostsim
