// GuardedServer: cpp-httplib's server with the simulator's own handling of each connection.
// Accepted sockets send without delay; every request is held to the ServerLimits by a
// ConnectionStream; the workers come from a ConnectionPool that slow clients cannot fill; a
// body that the request may not carry is never read, and the connection then ends.
#pragma once

#include "HttpLibrary.h"
#include "ServerLimits.h"

namespace hostsim {

class ConnectionStream;

class GuardedServer : public httplib::Server {
 public:
  explicit GuardedServer(const ServerLimits& limits);

 private:
  bool process_and_close_socket(socket_t sock) override;
  // Runs once a request's head is read, before it is routed. False: its body stays unread.
  bool PrepareBody(const httplib::Request& req, ConnectionStream& stream) const;

  const ServerLimits limits_;
};

}  // namespace hostsim
