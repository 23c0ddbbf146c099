// HttpProbe: one client connection that sends a GET and times its answer, written on plain
// sockets so that a thousand of them cost nothing beside the server they measure.
#pragma once

#include <chrono>
#include <string>

namespace bench {

using Clock = std::chrono::steady_clock;

enum class Outcome { ok, refused, timedOut, closed };

struct Timed {
  Outcome outcome;
  Clock::duration took;
};

class HttpProbe {
 public:
  explicit HttpProbe(int port) : port_(port) {}
  ~HttpProbe();
  HttpProbe(const HttpProbe&) = delete;
  HttpProbe& operator=(const HttpProbe&) = delete;

  // One GET of the path, on the open connection or a new one; the time counts the connect.
  // keepAlive false: the request asks the server to close, and the connection ends after it.
  Timed Get(const std::string& path, bool keepAlive, std::chrono::milliseconds limit);
  bool Connected() const { return fd_ >= 0; }
  void Close();

 private:
  bool Connect(Clock::time_point deadline);
  bool SendAll(const std::string& bytes, Clock::time_point deadline);
  // Reads one answer (head and Content-Length body); false on close, time-out or a bad head.
  bool ReadAnswer(Clock::time_point deadline, bool& serverCloses);

  int port_;
  int fd_ = -1;
};

}  // namespace bench
