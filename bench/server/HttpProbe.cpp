/*
 * Times one HTTP GET over a non-blocking loopback socket, with a single deadline covering connect,
 * send and receive. Get connects only when fd_ holds no socket, sends the request and reads until
 * the declared body length has arrived. fd_ carries the connection from one call to the next. An
 * outcome other than ok closes it, so a half-read answer cannot be taken for the start of the next
 * one.
 */
#include "HttpProbe.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace bench {
namespace {

int MillisecondsUntil(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  // Clamped at 0 because poll takes a negative timeout as a wait without end.
  return static_cast<int>(std::max<long long>(0, left));
}

bool WaitFor(int fd, short events, Clock::time_point deadline) {
  pollfd p{fd, events, 0};
  int ready = 0;
  do {
    // The timeout is worked out again on each pass, so signals cannot stretch the wait past the
    // deadline.
    ready = ::poll(&p, 1, MillisecondsUntil(deadline));
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

// The value of a header in a head, case-insensitively by name; empty when absent.
std::string HeaderValue(const std::string& head, const char* name) {
  std::string lower = head;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // name must be lower case, as it is sought in the lowered copy; the leading line break stops it
  // matching inside another header's name or value.
  const std::string key = std::string("\r\n") + name + ":";
  const auto at = lower.find(key);
  if (at == std::string::npos) return {};
  const auto start = head.find_first_not_of(' ', at + key.size());
  return head.substr(start, head.find("\r\n", start) - start);
}

}  // namespace

HttpProbe::~HttpProbe() { Close(); }

void HttpProbe::Close() {
  if (fd_ >= 0) ::close(fd_);
  // Makes a second Close harmless and tells Get to connect anew.
  fd_ = -1;
}

// On failure fd_ may stay open; Get closes it through finish.
bool HttpProbe::Connect(Clock::time_point deadline) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  if (fd_ < 0) return false;
  const int one = 1;
  ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port_));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return true;
  if (errno != EINPROGRESS || !WaitFor(fd_, POLLOUT, deadline)) return false;
  // A socket turns writable when the connect fails too, so only SO_ERROR tells the two apart.
  int error = 0;
  socklen_t size = sizeof error;
  ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size);
  return error == 0;
}

bool HttpProbe::SendAll(const std::string& bytes, Clock::time_point deadline) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a SIGPIPE
    // that would end the process.
    const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      if (!WaitFor(fd_, POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

bool HttpProbe::ReadAnswer(Clock::time_point deadline, bool& serverCloses) {
  std::string bytes;
  std::size_t headEnd = std::string::npos;
  std::size_t want = 0;
  char buffer[16 * 1024];
  while (headEnd == std::string::npos || bytes.size() < want) {
    if (!WaitFor(fd_, POLLIN, deadline)) return false;
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (headEnd == std::string::npos && (headEnd = bytes.find("\r\n\r\n")) != std::string::npos) {
      const std::string head = bytes.substr(0, headEnd + 2);
      if (head.compare(0, 13, "HTTP/1.1 200 ") != 0) return false;
      // For "HTTP/1.1 200 OK" and "Content-Length: 5", headEnd is 34, so want is 34 + 4 + 5 = 43
      // bytes.
      want = headEnd + 4 + std::strtoul(HeaderValue(head, "content-length").c_str(), nullptr, 10);
      serverCloses = HeaderValue(head, "connection") == "close";
    }
  }
  return true;
}

Timed HttpProbe::Get(const std::string& path, bool keepAlive, std::chrono::milliseconds limit) {
  const auto start = Clock::now();
  const auto deadline = start + limit;
  auto finish = [&](Outcome outcome) {
    if (outcome != Outcome::ok) Close();
    return Timed{outcome, Clock::now() - start};
  };
  if (fd_ < 0 && !Connect(deadline)) {
    return finish(Clock::now() >= deadline ? Outcome::timedOut : Outcome::refused);
  }
  const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                              (keepAlive ? "" : "Connection: close\r\n") + "\r\n";
  bool serverCloses = false;
  if (!SendAll(request, deadline) || !ReadAnswer(deadline, serverCloses)) {
    return finish(Clock::now() >= deadline ? Outcome::timedOut : Outcome::closed);
  }
  // Dropping the socket here makes the next Get reconnect instead of writing to a connection the
  // server is ending.
  if (!keepAlive || serverCloses) Close();
  return finish(Outcome::ok);
}

}  // namespace bench
