#include <arpa/inet.h>
#include <fcntl.h>
#include <malloc.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <vector>

#include "HostOs.h"

namespace hostsim::os {
namespace {

namespace fs = std::filesystem;

int Wait(SocketHandle sock, short events, int milliseconds) {
  pollfd entry{sock, events, 0};
  int ready = 0;
  do {
    ready = ::poll(&entry, 1, milliseconds);
  } while (ready < 0 && errno == EINTR);
  if (ready <= 0) return ready;
  if ((entry.revents & POLLNVAL) != 0) return -1;
  return 1;
}

void AddressOf(const sockaddr_storage& address, socklen_t length, std::string& ip, int& port) {
  char host[NI_MAXHOST] = "";
  char service[NI_MAXSERV] = "";
  if (::getnameinfo(reinterpret_cast<const sockaddr*>(&address), length, host, sizeof host, service,
                    sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
    ip.clear();
    port = 0;
    return;
  }
  ip = host;
  port = std::atoi(service);
}

}  // namespace

void SetEnvironment(const std::string& name, const std::string& value) {
  ::setenv(name.c_str(), value.c_str(), 1);
}

unsigned long ProcessId() { return static_cast<unsigned long>(::getpid()); }

// Syncs the temporary file before the rename, so that not even a power cut between the two can
// leave the new name pointing at unwritten bytes.
std::string ReplaceByRename(const fs::path& target, const fs::path& temporary,
                            const std::string& bytes) {
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return "cannot create " + temporary.filename().string() + ": " + std::strerror(errno);
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  const bool complete = written == bytes.size() && ::fsync(fd) == 0;
  const int error = errno;
  ::close(fd);
  std::error_code ec;
  if (complete) fs::rename(temporary, target, ec);
  if (complete && !ec) return {};
  std::error_code ignored;
  fs::remove(temporary, ignored);
  return complete ? ec.message() : std::string(std::strerror(error));
}

// Only SO_REUSEADDR: SO_REUSEPORT (cpp-httplib's default) would let a second simulator share
// the port silently instead of being told that it is in use.
void ExclusiveAddress(SocketHandle listener) {
  int yes = 1;
  ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

void ReleaseFreeMemory() { ::malloc_trim(0); }

// libxml2 converts through iconv, which knows them all.
void ProvideXmlEncodings() {}

// Linux's file systems keep names exactly, case and all.
bool NamedExactly(const std::filesystem::path&) { return true; }

// cpp-httplib listens with a queue of 5, which a burst of clients overflows: the system then
// drops their connection requests, and each waits a second or more for its retry. Listening
// again on a listening socket only sets the queue's length; SOMAXCONN is capped by the
// system's own maximum (net.core.somaxconn).
void LongestListenQueue(SocketHandle listener) { ::listen(listener, SOMAXCONN); }

void SendWithoutDelay(SocketHandle sock) {
  int yes = 1;
  ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
}

int WaitReadable(SocketHandle sock, int milliseconds) { return Wait(sock, POLLIN, milliseconds); }
int WaitWritable(SocketHandle sock, int milliseconds) { return Wait(sock, POLLOUT, milliseconds); }

long Receive(SocketHandle sock, char* buffer, std::size_t size) {
  ssize_t n = 0;
  do {
    n = ::recv(sock, buffer, size, 0);
  } while (n < 0 && errno == EINTR);
  return static_cast<long>(n);
}

long Send(SocketHandle sock, const char* bytes, std::size_t size) {
  ssize_t n = 0;
  do {
    n = ::send(sock, bytes, size, MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
  return static_cast<long>(n);
}

void ShutdownSending(SocketHandle sock) { ::shutdown(sock, SHUT_WR); }

void CloseSocket(SocketHandle sock) {
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
}

void PeerAddress(SocketHandle sock, std::string& ip, int& port) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length) != 0) length = 0;
  AddressOf(address, length, ip, port);
}

void LocalAddress(SocketHandle sock, std::string& ip, int& port) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) != 0) length = 0;
  AddressOf(address, length, ip, port);
}

}  // namespace hostsim::os
