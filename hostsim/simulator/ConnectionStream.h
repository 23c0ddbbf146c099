// ConnectionStream: one accepted connection as cpp-httplib reads and writes it, for all of its
// requests. Unlike a stream per request, it keeps the bytes it has received beyond the current
// request, so pipelined requests are answered in turn, and it holds each request to the
// server's limits: the whole head must have arrived by its deadline (for the first request a
// fixed time after the connection arrived), the body within the read time, and the head must
// fit its size. Bytes that had arrived by a deadline are still taken after it. A request that breaks a limit ends the connection; so does the server's stop,
// except for an answer that is being written, and, between requests, a connection that makes
// way for one waiting for a worker.
#pragma once

#include <httplib.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "HostOs.h"
#include "ServerLimits.h"

namespace hostsim {

class ConnectionStream : public httplib::Stream {
 public:
  using Stopping = std::function<bool()>;
  using Clock = std::chrono::steady_clock;
  // arrived: when the connection was accepted. makeWay: asked while the connection waits for
  // its next request; true ends it.
  ConnectionStream(os::SocketHandle sock, Clock::time_point arrived, const ServerLimits& limits,
                   Stopping stopping, Stopping makeWay);

  // Waits up to the idle time for the next request and starts its read time. False when the
  // connection is to end: the client closed it or stayed silent, the server stops, it makes
  // way for another, or an earlier request left it unusable.
  bool AwaitRequest();
  // The request's head was read and taken: what follows it on the connection can be found.
  void AcceptHead() { headAccepted_ = true; }
  // The connection ends after the answer that is being written, if any.
  bool EndsAfterAnswer() const { return ended_ || !headAccepted_; }
  // Where the request's head outgrew its limit: not at all, in the request line, or later.
  // Once it has, the library's own answer (it takes the cut head for a malformed one) is not
  // written: the server answers such a head itself, with SendAnswer.
  enum class Overflow { none, requestLine, headers };
  Overflow HeadOverflow() const { return overflow_; }
  // Writes a whole answer of the server's own; false when the client does not take it.
  bool SendAnswer(const std::string& answer);
  // Reads and drops bytes of a body that nobody else reads; false when they do not come, and
  // then BodyMissing tells the request's answer so.
  bool Discard(std::size_t count);
  // The announced body of the request did not arrive in time, whether it was being dropped
  // here or read by the library.
  bool BodyMissing() const { return bodyMissing_; }
  // A deadline passed before the bytes it waited for came: the client is too slow to be worth
  // a linger.
  bool Late() const { return late_; }
  // The rest of this request stays unread, so nothing after it can be told apart.
  void EndAfterRequest() { ended_ = true; }
  bool Ended() const { return ended_; }
  // Before closing a connection whose client may still be sending: the answer is followed by
  // the end of sending, and what still comes in is read and dropped for a short while, so that
  // closing with unread bytes does not reset the connection under the answer.
  void Linger();

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* ptr, size_t size) override;
  ssize_t write(const char* ptr, size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override;

 private:
  // Waits for bytes until the deadline; false (and the connection ends) when none come.
  bool Fill(Clock::time_point deadline, const Stopping& giveUp);
  // Follows the head through the bytes handed out; false once it outgrows its limit.
  bool CountHead(const char* bytes, std::size_t count);
  std::size_t Buffered() const { return end_ - begin_; }

  const os::SocketHandle sock_;
  const Clock::time_point arrived_;
  const ServerLimits& limits_;
  const Stopping stopping_;
  const Stopping makeWay_;
  std::array<char, 16 * 1024> buffer_{};
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  Clock::time_point headDeadline_{};
  Clock::time_point bodyDeadline_{};
  bool ended_ = false;
  bool bodyMissing_ = false;
  bool late_ = false;
  bool inHead_ = false;
  std::size_t headBytes_ = 0;
  std::size_t lineBytes_ = 0;  // of the current head line, without its line end
  std::size_t headLines_ = 0;  // complete lines of the head so far
  bool headAccepted_ = false;
  Overflow overflow_ = Overflow::none;
  std::size_t requests_ = 0;  // begun on this connection
};

}  // namespace hostsim
