#include "GuardedServer.h"

#include <string>

#include "ConnectionOptions.h"
#include "ConnectionPool.h"
#include "ConnectionStream.h"
#include "HostOs.h"
#include "RequestAdmission.h"

namespace hostsim {
namespace {

// The connection that this worker thread serves, for the answer's last look (a worker serves
// one connection at a time, from the first request to the close).
thread_local const ConnectionStream* servedConnection = nullptr;

class ServingConnection {
 public:
  explicit ServingConnection(const ConnectionStream& stream) { servedConnection = &stream; }
  ~ServingConnection() { servedConnection = nullptr; }
  ServingConnection(const ServingConnection&) = delete;
  ServingConnection& operator=(const ServingConnection&) = delete;
};

// The library announces "Keep-Alive" unless told to close before it reads the request, and
// reads the request's connection options case-sensitively; an answer to a head it could not
// read, or one whose body stays unread, ends the connection all the same. Each answer says
// here what becomes of the connection.
void AnnounceConnection(const httplib::Request& req, httplib::Response& res) {
  const bool ends = res.get_header_value("Connection") == "close" || !RequestKeepsConnection(req) ||
                    (servedConnection != nullptr && servedConnection->EndsAfterAnswer());
  if (ends) {
    res.headers.erase("Keep-Alive");
    res.headers.erase("Connection");
    res.set_header("Connection", "close");
  } else if (AnswerConfirmsKeepAlive(req)) {
    res.headers.erase("Connection");
    res.set_header("Connection", "keep-alive");
  }
}

// The answer to a head that outgrew its limit before the library had read its request line
// or its headers (the library would answer 400, or nothing); the connection ends after it.
void AnswerOverflow(ConnectionStream& stream, std::size_t limit) {
  const bool line = stream.HeadOverflow() == ConnectionStream::Overflow::requestLine;
  const std::string body = std::string(line ? "the request line" : "the request's head") +
                           " is longer than " + std::to_string(limit) + " bytes";
  const std::string answer =
      std::string(line ? "HTTP/1.1 414 URI Too Long"
                       : "HTTP/1.1 431 Request Header Fields Too Large") +
      "\r\nConnection: close\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
      std::to_string(body.size()) + "\r\n\r\n" + body;
  stream.SendAnswer(answer);
}

}  // namespace

GuardedServer::GuardedServer(const ServerLimits& limits) : limits_(limits) {
  new_task_queue = [this] {
    auto* pool = new ConnectionPool(limits_.minWorkers, limits_.maxWorkers, limits_.workerIdleTime);
    pool_ = pool;
    return pool;
  };
  set_socket_options(
      [](socket_t sock) { os::ExclusiveAddress(static_cast<os::SocketHandle>(sock)); });
  set_payload_max_length(limits_.bodyBytes);
  set_keep_alive_max_count(limits_.requestsPerConnection);
  // Only announced in the "Keep-Alive" header; ConnectionStream applies the idle time.
  set_keep_alive_timeout(static_cast<time_t>(
      std::chrono::duration_cast<std::chrono::seconds>(limits_.idleTime).count()));
  set_post_routing_handler(
      [](const httplib::Request& req, httplib::Response& res) { AnnounceConnection(req, res); });
}

int GuardedServer::Bind(const char* host, int port) {
  const int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
  if (bound > 0) os::LongestListenQueue(static_cast<os::SocketHandle>(svr_sock_.load()));
  return bound;
}

bool GuardedServer::ServedBodyMissing() {
  return servedConnection != nullptr && servedConnection->BodyMissing();
}

bool GuardedServer::MakeWay() const {
  ConnectionPool* pool = pool_.load();
  return pool != nullptr && pool->TakeTurn();
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
  const auto handle = static_cast<os::SocketHandle>(sock);
  os::SendWithoutDelay(handle);
  ConnectionStream stream(
      handle, ConnectionPool::ArrivalOfServed(), limits_,
      [this] { return svr_sock_ == INVALID_SOCKET; }, [this] { return MakeWay(); });
  const ServingConnection serving(stream);
  bool served = true;
  bool unreadBytes = false;
  for (std::size_t left = limits_.requestsPerConnection; left > 0 && stream.AwaitRequest();
       --left) {
    // The library's own reading of the request's connection options, which is set aside: it
    // takes only "close" and "Keep-Alive" as spelt so.
    bool libraryCloses = false;
    bool keeps = false;
    // Stays true when the head could not be read (a malformed or overlong request line, say):
    // the stream is then at no known place, and what follows cannot be told apart from it.
    unreadBytes = true;
    // The answer says "Connection: close" when the connection has had its requests, or when
    // another waits for a worker and this one gives its worker up.
    const bool last = left == 1 || MakeWay();
    served = process_request(stream, last, libraryCloses, [&](httplib::Request& req) {
      stream.AcceptHead();
      keeps = RequestKeepsConnection(req);
      unreadBytes = !PrepareBody(req, stream);
    });
    if (stream.HeadOverflow() != ConnectionStream::Overflow::none)
      AnswerOverflow(stream, limits_.headBytes);
    if (!served || !keeps || unreadBytes || last) break;
  }
  // A client that missed a deadline is not waited for: a worker held a second for each of a
  // crowd of slow clients would keep the others waiting.
  if (unreadBytes && !stream.Late()) stream.Linger();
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
