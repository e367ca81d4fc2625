// The scan pool on its own, with a taker that writes down what it is
// handed. The run's tests see the pool only through whole runs; these hold
// the taker's protocol and the workers' wait for room at its limits.

#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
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
// for a match, a "?" for a missing file and a "!" for an unreadable one;
// "end" once all are taken.
struct Recorder final : ScanPool::Taker {
  std::string taken;
  std::size_t count = 0;
  bool ended = false;
  std::function<void()> inTake;  // run inside each take(), as a box would

  ScanPool::AfterTake take(std::size_t index, const std::string& name, const FileResult& result) override {
    const char* mark = result.matchOffset >= 0                              ? "*"
                       : result.status == FileResult::Status::Missing    ? "?"
                       : result.status == FileResult::Status::Unreadable ? "!"
                                                                         : "";
    taken += std::to_string(index) + ":" + name + mark + " ";
    ++count;
    if (inTake) inTake();
    return ScanPool::AfterTake::GoOn;
  }
  void allTaken() override {
    taken += "end";
    ended = true;
  }
  ScanPool::FrontShown front(std::size_t, const std::string&, const ScanPool::Progress&) override {
    return ScanPool::FrontShown::Shown;
  }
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
    char name[24];  // room for any int, which -O1 checks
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

// The names of a folder's entries that anyone opened, as inotify tells.
class OpenWatch {
 public:
  explicit OpenWatch(const std::string& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ < 0 || ::inotify_add_watch(fd_, folder.c_str(), IN_OPEN) < 0) ADD_FAILURE() << "inotify";
  }
  ~OpenWatch() { ::close(fd_); }
  OpenWatch(const OpenWatch&) = delete;
  OpenWatch& operator=(const OpenWatch&) = delete;

  // Opened since the last call, space-separated, in the order opened.
  std::string opened() {
    std::string names;
    alignas(inotify_event) char buffer[64 * (sizeof(inotify_event) + NAME_MAX + 1)];
    ssize_t n;
    while ((n = ::read(fd_, buffer, sizeof buffer)) > 0) {
      for (char* at = buffer; at < buffer + n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if (event->len > 0) names += std::string(event->name) + " ";
        at += sizeof(inotify_event) + event->len;
      }
    }
    return names;
  }

 private:
  int fd_;
};

// With hints for every file, whether in memory or not: files still come in
// list order, at the tightest look-ahead too; a hidden name is never opened,
// and a FIFO or a device in the list is turned away without a hang.
TEST(ScanPoolHints, FilesComeInListOrderAndHintsOpenNoHiddenName) {
  TempDir dir;
  std::vector<std::string> names = writeFiles(dir, 600, 5);
  std::string expected = expectedTakes(names, 5);
  expected.insert(expected.size() - 3, "600:.hidden.txt? 601:fifo.txt! 602:zero.txt! ");
  dir.write(".hidden.txt", "a key");
  dir.mkfifo("fifo.txt");
  dir.symlink("/dev/zero", "zero.txt");
  names.insert(names.end(), {".hidden.txt", "fifo.txt", "zero.txt"});
  for (const std::size_t lookahead : {1, 1024}) {
    OpenWatch watch(dir.path());
    Fixture f(dir, names);
    std::error_code error;
    ASSERT_EQ(f.pool->start(4, error, lookahead, ScanPool::Hints::Always), 4u) << error.message();
    ASSERT_TRUE(f.window.runUntil([&] { return f.recorder.ended; }, kRunBound)) << "stuck after: " << f.recorder.taken;
    EXPECT_EQ(f.recorder.taken, expected) << "look-ahead " << lookahead;
    EXPECT_EQ(watch.opened().find(".hidden.txt"), std::string::npos) << "look-ahead " << lookahead;
  }
}

// Hints stand still while the pool is held and end with stop(): no file of
// the folder is opened then, by a worker or by a hint. Held from before the
// start, so that nothing is under way when the watch begins.
TEST(ScanPoolHints, NoFileIsOpenedWhileHeldOrAfterStop) {
  TempDir dir;
  const std::vector<std::string> names = writeFiles(dir, 400, 7);
  OpenWatch watch(dir.path());
  Fixture f(dir, names);
  f.pool->hold();
  std::error_code error;
  ASSERT_EQ(f.pool->start(2, error, 1024, ScanPool::Hints::Always), 2u) << error.message();
  f.window.runUntil([] { return false; }, 100ms);
  EXPECT_EQ(watch.opened(), "") << "opened while held";

  f.pool->stop();
  f.pool->release();
  f.window.runUntil([] { return false; }, 100ms);
  EXPECT_EQ(watch.opened(), "") << "opened after stop";
  EXPECT_EQ(f.recorder.taken, "");
}

}  // namespace
}  // namespace trawl::test
