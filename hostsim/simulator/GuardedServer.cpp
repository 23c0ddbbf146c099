#include "GuardedServer.h"

#include "ConnectionPool.h"
#include "ConnectionStream.h"
#include "HostOs.h"
#include "RequestAdmission.h"

namespace hostsim {

GuardedServer::GuardedServer(const ServerLimits& limits) : limits_(limits) {
  new_task_queue = [this] { return new ConnectionPool(limits_.minWorkers, limits_.maxWorkers); };
  set_socket_options(
      [](socket_t sock) { os::ExclusiveAddress(static_cast<os::SocketHandle>(sock)); });
  set_payload_max_length(limits_.bodyBytes);
  set_keep_alive_max_count(limits_.requestsPerConnection);
  // Only announced in the "Keep-Alive" header; ConnectionStream applies the idle time.
  set_keep_alive_timeout(static_cast<time_t>(
      std::chrono::duration_cast<std::chrono::seconds>(limits_.idleTime).count()));
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
  const auto handle = static_cast<os::SocketHandle>(sock);
  os::SendWithoutDelay(handle);
  ConnectionStream stream(handle, limits_, [this] { return svr_sock_ == INVALID_SOCKET; });
  bool served = true;
  bool unreadBytes = false;
  for (std::size_t left = limits_.requestsPerConnection; left > 0 && stream.AwaitRequest();
       --left) {
    bool closed = false;
    // Stays true when the head could not be read (a malformed or overlong request line, say):
    // the stream is then at no known place, and what follows cannot be told apart from it.
    unreadBytes = true;
    served = process_request(stream, left == 1, closed, [&](httplib::Request& req) {
      unreadBytes = !PrepareBody(req, stream);
    });
    if (!served || closed || unreadBytes) break;
  }
  if (unreadBytes) stream.Linger();
  os::CloseSocket(handle);
  return served;
}

// cpp-httplib reads the body of a DELETE that is served and of no other request; whatever else
// fits the limit is dropped here, so that the next request on the connection starts where it
// should.
bool GuardedServer::PrepareBody(const httplib::Request& req, ConnectionStream& stream) const {
  const auto length = DeclaredBodyLength(req);
  if (!length || *length > limits_.bodyBytes) {
    stream.EndAfterRequest();
    return false;
  }
  const bool readByServer =
      req.method == "DELETE" && Admit(req, limits_.bodyBytes) == Admission::serve;
  return *length == 0 || readByServer || stream.Discard(*length);
}

}  // namespace hostsim
