// The simulator's pool of workers: a served connection makes way for one that waits only when
// the pool is at its cap, and the workers of a burst end once idle.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ConnectionPool.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

template <typename Condition>
bool Within(std::chrono::milliseconds limit, Condition condition) {
  const auto end = Clock::now() + limit;
  while (!condition()) {
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// One worker, held by a connection that asks whether to make way: only once a second
// connection waits is it told to, and only that one is told, however often it asks.
TEST(ConnectionPool, AServedConnectionMakesWayForOneThatWaits) {
  hostsim::ConnectionPool pool(1, 1, 10s);
  std::atomic<bool> asked{false};
  std::atomic<int> turns{0};
  std::atomic<bool> secondRan{false};
  pool.enqueue([&] {
    EXPECT_FALSE(pool.TakeTurn()) << "nobody waits yet";
    asked = true;
    if (Within(5s, [&] { return pool.TakeTurn(); })) ++turns;
    EXPECT_FALSE(pool.TakeTurn()) << "the one waiting connection has its turn already";
  });
  ASSERT_TRUE(Within(5s, [&] { return asked.load(); }));
  pool.enqueue([&] { secondRan = true; });
  EXPECT_TRUE(Within(5s, [&] { return secondRan.load(); }));
  EXPECT_EQ(turns.load(), 1);
  pool.shutdown();
}

// Below its cap the pool starts a worker for every connection that arrives while all are busy:
// a burst of them waits only for those workers to start, and a served connection is not told
// to make way for it.
TEST(ConnectionPool, BelowItsCapNoServedConnectionMakesWay) {
  constexpr int kBurst = 15;
  hostsim::ConnectionPool pool(1, kBurst + 1, 10s);
  std::atomic<bool> release{false};
  std::atomic<int> running{0};
  std::atomic<int> turns{0};
  pool.enqueue([&] {
    ++running;
    Within(5s, [&] { return release.load(); });
  });
  ASSERT_TRUE(Within(5s, [&] { return running.load() == 1; }));
  for (int i = 0; i < kBurst; ++i) {
    pool.enqueue([&] {
      ++running;
      Within(5s, [&] { return release.load(); });
    });
    // As the held connection asks between its requests, while the new worker starts.
    if (pool.TakeTurn()) ++turns;
  }
  EXPECT_TRUE(Within(5s, [&] { return running.load() == kBurst + 1; }));
  EXPECT_EQ(turns.load(), 0);
  release = true;
  pool.shutdown();
}

TEST(ConnectionPool, WorkersOfABurstEndOnceIdle) {
  hostsim::ConnectionPool pool(2, 8, 100ms);
  std::atomic<bool> release{false};
  std::atomic<int> running{0};
  for (int i = 0; i < 8; ++i) {
    pool.enqueue([&] {
      ++running;
      Within(5s, [&] { return release.load(); });
    });
  }
  ASSERT_TRUE(Within(5s, [&] { return running.load() == 8; }));
  EXPECT_EQ(pool.Workers(), 8u);
  release = true;
  EXPECT_TRUE(Within(5s, [&] { return pool.Workers() == 2; })) << pool.Workers();
  std::atomic<bool> served{false};
  pool.enqueue([&] { served = true; });
  EXPECT_TRUE(Within(5s, [&] { return served.load(); })) << "the pool still serves";
  pool.shutdown();
}

}  // namespace
}  // namespace e2e
