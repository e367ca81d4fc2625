// The scan pool on its own, with a taker that writes down what it is
// handed. The run's tests see the pool only through whole runs; these hold
// the taker's protocol and the workers' wait for room at its limits
// (the read-ahead hints, Linux's alone: scanpool_hints_linux_test.cpp).

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "scanpool_fixture.h"
#include "support/runsupport.h"
#include "support/tempdir.h"

namespace trawl::test {
namespace {

using namespace std::chrono_literals;

// One file of look-ahead a worker: workers wait for room at nearly every
// file, and each wait must end when the taker takes, or the run never ends.
// Under ThreadSanitizer, the count of waiting workers read or written
// outside the lock that the taker publishes under is a race it reports.
TEST(ScanPoolRoom, WorkersWaitingForRoomWakeAtEveryTakeAndFilesComeInListOrder) {
  TempDir dir;
  const std::vector<std::string> names = writeFiles(dir, 3000, 7);
  Fixture f(dir, names);
  std::error_code error;
  ASSERT_EQ(f.pool->start(4, error, 1), 4u) << error.message();
  ASSERT_TRUE(f.window.runUntil([&] { return f.recorder.ended; }, kRunBound)) << "stuck after: " << f.recorder.taken;
  EXPECT_EQ(f.recorder.taken, expectedTakes(names, 7));
}

// A take that shows a box lets the window's events run: an ask answered
// meanwhile hands nothing over, which would come out of order; the step
// under way takes the rest. The end comes once.
TEST(ScanPoolTaker, NothingIsHandedOverFromInsideATakeAndTheEndComesOnce) {
  TempDir dir;
  const std::vector<std::string> names = writeFiles(dir, 40, 3);
  Fixture f(dir, names);
  int nested = 0;
  f.recorder.inTake = [&] {
    const std::size_t before = f.recorder.taken.size();
    f.pool->takeReady(true, f.recorder);
    f.pool->takeReady(false, f.recorder);
    if (f.recorder.taken.size() != before) ++nested;
  };
  std::error_code error;
  ASSERT_EQ(f.pool->start(2, error, 4), 2u) << error.message();
  ASSERT_TRUE(f.window.runUntil([&] { return f.recorder.ended; }, kRunBound)) << "stuck after: " << f.recorder.taken;
  EXPECT_EQ(nested, 0);
  EXPECT_EQ(f.recorder.taken, expectedTakes(names, 3));

  f.pool->takeReady(true, f.recorder);
  EXPECT_EQ(f.recorder.taken, expectedTakes(names, 3));
}

// The Attention is called with no lock of the pool's held, so the owner may
// answer an ask at once from inside it: by taking what is ready (the run
// then ends with every file taken), or by stopping the pool (no ask follows
// once stop() has returned). Held from before the start, so that the
// release's ask comes on the owner's thread.
TEST(ScanPoolAttention, MayBeAnsweredInPlaceOnTheOwnersThread) {
  TempDir dir;
  const std::vector<std::string> names = writeFiles(dir, 300, 4);
  {
    SCOPED_TRACE("takeReady inside the Attention");
    Fixture f(dir, names);
    int inPlace = 0;
    f.onOwnersThread = [&](bool urgent) {
      ++inPlace;
      f.pool->takeReady(urgent, f.recorder);
    };
    // Every step's front asks again at once, from inside the step.
    f.recorder.frontAnswer = ScanPool::FrontShown::TooSoon;
    f.pool->hold();
    std::error_code error;
    ASSERT_EQ(f.pool->start(3, error, 2), 3u) << error.message();
    f.pool->release();
    ASSERT_TRUE(f.window.runUntil([&] { return f.recorder.ended; }, kRunBound)) << "stuck after: " << f.recorder.taken;
    EXPECT_EQ(f.recorder.taken, expectedTakes(names, 4));
    EXPECT_GT(inPlace, 0);
  }
  {
    SCOPED_TRACE("stop() inside the Attention");
    Fixture f(dir, names);
    std::atomic<bool> stopReturned{false};
    std::atomic<int> asksAfterStop{0};
    f.onEveryAsk = [&] {
      if (stopReturned.load()) ++asksAfterStop;
    };
    f.onOwnersThread = [&](bool) {
      f.pool->stop();
      stopReturned = true;
    };
    f.pool->hold();
    std::error_code error;
    ASSERT_EQ(f.pool->start(3, error, 2), 3u) << error.message();
    f.pool->release();
    ASSERT_TRUE(stopReturned.load());
    f.window.runUntil([] { return false; }, 50ms);  // what is queued comes to nothing
    EXPECT_EQ(asksAfterStop.load(), 0);
    EXPECT_EQ(f.recorder.taken, "");
  }
}

// The owner's thread is the one that started the pool; a second start is
// refused and the run goes on as first started, each file taken once.
TEST(ScanPoolOwner, ASecondStartIsRefusedAndTheRunGoesOn) {
  TempDir dir;
  const std::vector<std::string> names = writeFiles(dir, 500, 6);
  Fixture f(dir, names);
  std::error_code error;
  ASSERT_EQ(f.pool->start(2, error, 2), 2u) << error.message();
  EXPECT_EQ(f.pool->start(4, error, 8), 0u);
  EXPECT_EQ(error, std::errc::operation_in_progress);
  ASSERT_TRUE(f.window.runUntil([&] { return f.recorder.ended; }, kRunBound)) << "stuck after: " << f.recorder.taken;
  EXPECT_EQ(f.recorder.taken, expectedTakes(names, 6));
}

// A method that only the owner may call, called from another thread, ends
// the program with a message saying so, in every build.
TEST(ScanPoolOwnerDeathTest, StopOrTakeReadyFromAnotherThreadEndsTheProgramWithAMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempDir dir;
  const std::vector<std::string> names = writeFiles(dir, 20, 3);
  struct Case {
    const char* name;
    void (*call)(ScanPool&, ScanPool::Taker&);
  };
  const Case cases[] = {
      {"stop", [](ScanPool& pool, ScanPool::Taker&) { pool.stop(); }},
      {"takeReady", [](ScanPool& pool, ScanPool::Taker& taker) { pool.takeReady(true, taker); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DEATH(
        {
          Fixture f(dir, names);
          std::error_code error;
          f.pool->start(1, error);
          std::thread([&] { c.call(*f.pool, f.recorder); }).join();
        },
        std::string("ScanPool::") + c.name + " called on a thread other than the one that started the pool");
  }
}

}  // namespace
}  // namespace trawl::test
