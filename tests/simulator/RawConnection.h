// RawConnection: a plain TCP connection to the simulator, for requests that an HTTP client
// library will not send: pipelined, trickled, oversized or with odd methods.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace e2e {

class RawConnection {
 public:
  explicit RawConnection(int port);  // throws std::runtime_error when it cannot connect
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  // False when the server no longer takes bytes (it closed the connection).
  bool Send(const std::string& bytes);
  // Everything the server sends until it closes the connection or stays silent for `quiet`.
  std::string ReceiveAll(std::chrono::milliseconds quiet = std::chrono::seconds(10));
  // True when the server closes the connection within the time; what it sends before is dropped.
  bool ClosedByServer(std::chrono::milliseconds wait = std::chrono::milliseconds(0));

 private:
  int fd_ = -1;
};

struct RawAnswer {
  int status;
  std::string head;  // the status line and the headers
  std::string body;
};

// The answers in a received byte stream, in order, each body as long as its Content-Length;
// a malformed rest ends the list.
std::vector<RawAnswer> SplitAnswers(const std::string& bytes);

}  // namespace e2e
