// The scan pool on its own, with a taker that writes down what it is
// handed. The run's tests see the pool only through whole runs; these hold
// the taker's protocol and the workers' wait for room at its limits.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "search/headlesswindow.h"
#include "search/scanpool.h"
#include "support/runsupport.h"
#include "support/tempdir.h"

namespace trawl::test {
namespace {

using namespace std::chrono_literals;

// Every file taken, in the order handed over, as "index:name" with a "*"
// for a match; "end" once all are taken.
struct Recorder final : ScanPool::Taker {
  std::string taken;
  bool ended = false;
  std::function<void()> inTake;  // run inside each take(), as a box would

  bool take(std::size_t index, const std::string& name, const FileResult& result) override {
    taken += std::to_string(index) + ":" + name + (result.matchOffset >= 0 ? "*" : "") + " ";
    if (inTake) inTake();
    return true;
  }
  void allTaken() override {
    taken += "end";
    ended = true;
  }
  bool front(std::size_t, const std::string&, const ScanPool::Progress&) override { return true; }
};

// A pool over `names` of `dir` whose asks are answered on the test's thread.
struct Fixture {
  HeadlessWindow window;
  Recorder recorder;
  std::unique_ptr<ScanPool> pool;

  Fixture(const TempDir& dir, std::vector<std::string> names) {
    pool = std::make_unique<ScanPool>(
        dir.path(), std::move(names), "key",
        [this](std::chrono::milliseconds delay, bool urgent) {
          window.post(delay, [this, urgent] { pool->takeReady(urgent, recorder); });
        },
        1ms);
  }
  ~Fixture() { pool->stop(); }
};

std::string expectedTakes(const std::vector<std::string>& names, int matchEvery) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i)
    text += std::to_string(i) + ":" + names[i] + (i % matchEvery == 0 ? "*" : "") + " ";
  return text + "end";
}

std::vector<std::string> writeFiles(const TempDir& dir, int count, int matchEvery) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%05d.txt", i);
    dir.write(name, i % matchEvery == 0 ? "a key" : "none");
    names.emplace_back(name);
  }
  return names;
}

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

}  // namespace
}  // namespace trawl::test
