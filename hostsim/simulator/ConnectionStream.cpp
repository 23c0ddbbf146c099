#include "ConnectionStream.h"

#include <algorithm>
#include <cstring>

namespace hostsim {
namespace {

using namespace std::chrono_literals;

// The longest single wait: the stop of the server is noticed within it.
constexpr auto kWaitSlice = 100ms;
constexpr auto kLingerTime = 1000ms;

// Milliseconds to wait next, kept between 0 and one slice: 250 ms left gives 100, 40 ms gives 40,
// and a passed deadline gives 0 instead of a negative timeout.
int SliceUntil(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::clamp(left, 0ms, std::chrono::milliseconds(kWaitSlice)).count());
}

}  // namespace

ConnectionStream::ConnectionStream(os::SocketHandle sock, Clock::time_point arrived,
                                   const ServerLimits& limits, Stopping stopping, Stopping makeWay)
    : sock_(sock),
      arrived_(arrived),
      limits_(limits),
      stopping_(std::move(stopping)),
      makeWay_(std::move(makeWay)) {}

bool ConnectionStream::AwaitRequest() {
  if (ended_) return false;
  // A new connection waits for its first request without making way: it has just got its
  // worker, after waiting for it.
  const auto idleSince = Clock::now();
  const bool kept = requests_ > 0;
  const Stopping idleEnds = [this, idleSince, kept] {
    return stopping_() ||
           (kept && Clock::now() - idleSince >= limits_.idleBeforeMakingWay && makeWay_());
  };
  // The first request's head is due a fixed time after the connection arrived; a later one
  // may wait the idle time for its first byte, and its head is due from there.
  const auto headDue = arrived_ + limits_.headTime;
  if (Buffered() == 0 && !Fill(kept ? idleSince + limits_.idleTime : headDue, idleEnds))
    return false;
  const auto started = Clock::now();
  headDeadline_ = kept ? started + limits_.headTime : headDue;
  bodyDeadline_ = started + limits_.requestReadTime;
  ++requests_;
  bodyMissing_ = false;
  inHead_ = true;
  headBytes_ = 0;
  lineBytes_ = 0;
  headLines_ = 0;
  headAccepted_ = false;
  overflow_ = Overflow::none;
  return true;
}

bool ConnectionStream::Discard(std::size_t count) {
  while (count > 0) {
    if (Buffered() == 0 && !Fill(bodyDeadline_, stopping_)) {
      bodyMissing_ = true;
      return false;
    }
    const std::size_t n = std::min(count, Buffered());
    begin_ += n;
    count -= n;
  }
  return true;
}

bool ConnectionStream::Fill(Clock::time_point deadline, const Stopping& giveUp) {
  begin_ = end_ = 0;
  while (!ended_) {
    if (giveUp()) break;
    // Past the deadline it still looks once: bytes that came in time are taken.
    const int ready = os::WaitReadable(sock_, SliceUntil(deadline));
    if (ready < 0) break;
    if (ready == 0) {
      if (Clock::now() < deadline) continue;
      late_ = true;
      break;
    }
    const long n = os::Receive(sock_, buffer_.data(), buffer_.size());
    if (n <= 0) break;
    end_ = static_cast<std::size_t>(n);
    return true;
  }
  ended_ = true;
  return false;
}

// The head ends with an empty line; a line end is LF, with or without CR before it.
bool ConnectionStream::CountHead(const char* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count && inHead_; ++i) {
    ++headBytes_;
    // For "A", CR, LF, CR, LF the first LF closes a line of one byte; the second finds lineBytes_
    // at 0, as CR is not counted there, and ends the head after 5 bytes.
    if (bytes[i] == '\n') {
      if (lineBytes_ == 0) inHead_ = false;
      lineBytes_ = 0;
      ++headLines_;
    } else if (bytes[i] != '\r') {
      ++lineBytes_;
    }
  }
  // A head of exactly the limit passes. Beyond it, no complete line yet means that the request
  // line itself was too long.
  if (headBytes_ <= limits_.headBytes) return true;
  overflow_ = headLines_ == 0 ? Overflow::requestLine : Overflow::headers;
  return false;
}

// Bounded by kLingerTime and by the server's stop. The buffer serves as scrap space here, so its
// positions are reset at the end.
void ConnectionStream::Linger() {
  os::ShutdownSending(sock_);
  const auto until = Clock::now() + kLingerTime;
  while (!stopping_() && Clock::now() < until) {
    const int ready = os::WaitReadable(sock_, SliceUntil(until));
    if (ready == 0) continue;
    if (ready < 0 || os::Receive(sock_, buffer_.data(), buffer_.size()) <= 0) break;
  }
  begin_ = end_ = 0;
}

// Does not ask the socket: silence from the client is found out by read itself.
bool ConnectionStream::is_readable() const { return !ended_; }

bool ConnectionStream::is_writable() const {
  return os::WaitWritable(sock_, static_cast<int>(limits_.writeTime.count())) > 0;
}

ssize_t ConnectionStream::read(char* ptr, size_t size) {
  if (size == 0) return 0;
  if (ended_) return -1;
  if (Buffered() == 0 && !Fill(inHead_ ? headDeadline_ : bodyDeadline_, stopping_)) {
    // Past the head, the library is reading a body that it was told of.
    bodyMissing_ = !inHead_;
    return -1;
  }
  const std::size_t n = std::min(size, Buffered());
  std::memcpy(ptr, buffer_.data() + begin_, n);
  begin_ += n;
  if (inHead_ && !CountHead(ptr, n)) {
    ended_ = true;
    return -1;
  }
  return static_cast<ssize_t>(n);
}

ssize_t ConnectionStream::write(const char* ptr, size_t size) {
  if (overflow_ != Overflow::none || !is_writable()) return -1;
  return static_cast<ssize_t>(os::Send(sock_, ptr, size));
}

// Bypasses write, which refuses everything after an overflow, and repeats because one send may
// take only part of the answer.
bool ConnectionStream::SendAnswer(const std::string& answer) {
  std::size_t sent = 0;
  while (sent < answer.size() && is_writable()) {
    const long n = os::Send(sock_, answer.data() + sent, answer.size() - sent);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return sent == answer.size();
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
  os::PeerAddress(sock_, ip, port);
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
  os::LocalAddress(sock_, ip, port);
}

socket_t ConnectionStream::socket() const { return static_cast<socket_t>(sock_); }

}  // namespace hostsim
