#include "util/detachedtask.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "support/gate.h"

namespace trawl {
namespace {

using namespace std::chrono_literals;
using test::Gate;

// The caller is let go after its limit, the work still ends, and only a
// task that somebody gave up on hears of it when it ends, with its result
// already in place.
TEST(DetachedTask, TheCallerStopsWaitingAndALateEndIsToldOnce) {
  const struct {
    const char* name;
    bool waitInVainFirst;
    int lateCalls;
  } cases[] = {{"WaitedForInVain", true, 1}, {"WaitedForToItsEnd", false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto gate = std::make_shared<Gate>();  // shared: the thread may outlive a failed test
    auto lateCalls = std::make_shared<std::atomic<int>>(0);
    auto resultWhenLate = std::make_shared<std::string>();
    DetachedTask<std::string> task;
    const DetachedTask<std::string>* seen = &task;
    task = DetachedTask<std::string>::start(
        [gate] {
          gate->pass();
          return std::string("done");
        },
        [lateCalls, resultWhenLate, seen] {
          *resultWhenLate = seen->result();
          ++*lateCalls;
        });
    ASSERT_FALSE(task.startError()) << task.startError().message();
    if (c.waitInVainFirst) {
      EXPECT_FALSE(task.waitFor(20ms));
      EXPECT_TRUE(task.waitedInVain());
      EXPECT_FALSE(task.finished());
    }
    gate->release();
    ASSERT_TRUE(task.waitFor(1h));
    EXPECT_EQ(task.result(), "done");
    // The late call comes after the end is announced; the bound is only
    // for a task that never makes it.
    for (int i = 0; i < 60000 && *lateCalls < c.lateCalls; ++i) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(*lateCalls, c.lateCalls);
    EXPECT_EQ(*resultWhenLate, c.lateCalls > 0 ? "done" : "");
  }
}

TEST(DetachedTask, OneFinishedHereNeedsNoWait) {
  const auto task = DetachedTask<int>::finishedWith(7);
  EXPECT_TRUE(task.finished());
  EXPECT_TRUE(task.waitFor(0ms));
  EXPECT_FALSE(task.waitedInVain());
  EXPECT_EQ(task.result(), 7);
}

}  // namespace
}  // namespace trawl
