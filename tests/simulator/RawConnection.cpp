/*
 * Talks to a server on the loopback interface through a bare socket, with no HTTP logic in the
 * sending or receiving. The object owns the descriptor from construction to destruction. Reads are
 * bounded by poll timeouts, and the collected bytes can then be cut into single HTTP answers.
 */
#include "RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace e2e {

RawConnection::RawConnection(int port) {
  fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    // The destructor does not run when a constructor throws, so the socket is closed here.
    if (fd_ >= 0) ::close(fd_);
    throw std::runtime_error("cannot connect to port " + std::to_string(port));
  }
}

RawConnection::~RawConnection() { ::close(fd_); }

bool RawConnection::Send(const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a closed peer into an error result; otherwise SIGPIPE would end the test
    // process. A call may take only part of the bytes, hence the loop.
    const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

std::string RawConnection::ReceiveAll(std::chrono::milliseconds quiet) {
  std::string received;
  pollfd entry{fd_, POLLIN, 0};
  // The timeout starts anew with each wait, so it limits the silence and not the total time.
  while (::poll(&entry, 1, static_cast<int>(quiet.count())) > 0) {
    char buffer[8192];
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    received.append(buffer, static_cast<std::size_t>(n));
  }
  return received;
}

bool RawConnection::ClosedByServer(std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  pollfd entry{fd_, POLLIN, 0};
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Clamped at 0 because poll waits without limit on a negative timeout. A wait of 0 still polls
    // once.
    if (::poll(&entry, 1, static_cast<int>(std::max<long long>(0, left.count()))) <= 0)
      return false;
    char buffer[4096];
    if (::recv(fd_, buffer, sizeof buffer, 0) <= 0) return true;
  }
}

std::vector<RawAnswer> SplitAnswers(const std::string& bytes) {
  std::vector<RawAnswer> answers;
  std::size_t at = 0;
  while (bytes.compare(at, 9, "HTTP/1.1 ") == 0) {
    const std::size_t headEnd = bytes.find("\r\n\r\n", at);
    if (headEnd == std::string::npos) break;
    RawAnswer answer{std::atoi(bytes.c_str() + at + 9), bytes.substr(at, headEnd - at), {}};
    std::size_t length = 0;
    const std::size_t field = answer.head.find("\r\nContent-Length: ");
    // 18 is the length of the searched text, line break included. Without the field the body
    // counts as empty.
    if (field != std::string::npos)
      length = std::strtoul(answer.head.c_str() + field + 18, nullptr, 10);
    answer.body = bytes.substr(headEnd + 4, length);
    at = headEnd + 4 + length;
    answers.push_back(std::move(answer));
  }
  return answers;
}

}  // namespace e2e
