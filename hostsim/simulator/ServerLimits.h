// ServerLimits: what one client may take of the simulator's HTTP server. A client that keeps a
// connection idle, trickles its request or sends more than a request can hold is cut off by
// these, so that it cannot hold a worker for long nor make the process grow. While every
// worker is busy and there may be no more, a kept-alive connection gives its worker up after
// its current answer to one that waits.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <thread>

namespace hostsim {

struct ServerLimits {
  // The whole head of a request must have arrived within this time, not just some byte of it:
  // for a connection's first request counted from the connection's arrival, its wait for a
  // worker included, so that a queue of clients that trickle their heads is emptied at once
  // when workers come free; for a later request counted from its first byte.
  std::chrono::milliseconds headTime{1000};
  // The body of a request (GET and DELETE carry none, or a small one) must have arrived within
  // this time of the request's first byte.
  std::chrono::milliseconds requestReadTime{5000};
  // How long a kept-alive connection may wait for its next request.
  std::chrono::milliseconds idleTime{5000};
  // While connections wait for a worker and the pool is at its cap, a kept-alive connection
  // that has waited this long for its next request is closed. Not at once: a client that
  // sends its next request as soon as an answer came would meet the close on its way.
  std::chrono::milliseconds idleBeforeMakingWay{250};
  // How long one write of the answer may wait for the client to take bytes.
  std::chrono::milliseconds writeTime{5000};
  // The request line and every header line together, with their line ends.
  std::size_t headBytes = 32 * 1024;
  // GET and DELETE carry no body; a body longer than this is refused with 413.
  std::size_t bodyBytes = 4 * 1024;
  // After this many requests a connection is closed ("Connection: close" on the last answer).
  std::size_t requestsPerConnection = 100;
  // Workers that always wait for connections; more are started while every one is busy, up to
  // maxWorkers. With the read and idle times above, a connection holds a worker for seconds
  // at most, so only that many clients at once, and not a few slow ones, can fill the pool.
  std::size_t minWorkers = std::max<std::size_t>(8, std::thread::hardware_concurrency());
  std::size_t maxWorkers = 256;
  // A worker beyond minWorkers that has waited this long for a connection ends, so that the
  // threads (and the memory they hold) of a burst go with it.
  std::chrono::milliseconds workerIdleTime{10000};
};

}  // namespace hostsim
