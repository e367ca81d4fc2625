// The scan pool on its own, with a taker that writes down what it is
// handed. The run's tests see the pool only through whole runs; these hold
// the taker's protocol and the workers' wait for room at its limits.

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "search/headlesswindow.h"
#include "search/scanpool.h"
#include "support/runsupport.h"
#include "support/scopedenv.h"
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
  ScanPool::FrontShown frontAnswer = ScanPool::FrontShown::Shown;

  ScanPool::AfterTake take(std::size_t index, std::string_view name, const FileResult& result) override {
    const char* mark = result.matchOffset >= 0                              ? "*"
                       : result.status == FileResult::Status::Missing    ? "?"
                       : result.status == FileResult::Status::Unreadable ? "!"
                                                                         : "";
    taken += std::to_string(index) + ":" + std::string(name) + mark + " ";
    ++count;
    if (inTake) inTake();
    return ScanPool::AfterTake::GoOn;
  }
  void allTaken() override {
    taken += "end";
    ended = true;
  }
  ScanPool::FrontShown front(std::size_t, std::string_view, const ScanPool::Progress&) override {
    return frontAnswer;
  }
};

// A pool over `names` of `dir` whose asks are answered on the test's thread:
// posted, or as `onOwnersThread` says when it is set and the ask comes on
// that thread.
struct Fixture {
  HeadlessWindow window;
  Recorder recorder;
  std::unique_ptr<ScanPool> pool;
  const std::thread::id owner = std::this_thread::get_id();
  std::function<void(bool urgent)> onOwnersThread;
  std::function<void()> onEveryAsk;  // first thing in every ask, on any thread

  Fixture(const TempDir& dir, std::vector<std::string> names) {
    pool = std::make_unique<ScanPool>(
        dir.path(), shareFileNames(FileNames(names)), "key",
        [this](std::chrono::milliseconds delay, bool urgent) {
          if (onEveryAsk) onEveryAsk();
          if (onOwnersThread && std::this_thread::get_id() == owner)
            onOwnersThread(urgent);
          else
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

// Has the calling thread read a block from a disk, as the window's thread
// has when the program started from a cold disk; false where no disk-backed
// folder takes the unbuffered read.
bool readABlockFromADisk() {
  char path[] = "/var/tmp/trawl-scanpool-XXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0) return false;
  ::unlink(path);
  alignas(4096) static char block[4096];
  bool read = ::pwrite(fd, block, sizeof block, 0) == sizeof block && ::fdatasync(fd) == 0;
  const int direct = read ? ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_DIRECT) : -1;
  read = direct >= 0 && ::pread(direct, block, sizeof block, 0) == sizeof block;
  if (direct >= 0) ::close(direct);
  ::close(fd);
  rusage usage;
  return read && ::getrusage(RUSAGE_THREAD, &usage) == 0 && usage.ru_inblock > 0;
}

// Hints are for reads that wait for the disk: a run over a folder in memory
// starts no hint thread, even when its reads are slow to start (here each
// ask takes its time, as on a busy machine) and the owner's thread has read
// from a disk before.
TEST(ScanPoolHints, NoHintThreadStartsForAFolderInMemory) {
  struct statfs fs;
  if (::statfs("/dev/shm", &fs) != 0 || fs.f_type != 0x01021994 /* TMPFS_MAGIC */)
    GTEST_SKIP() << "no tmpfs at /dev/shm";
  const ScopedEnv inMemory("TMPDIR", "/dev/shm");
  TempDir dir;
  const std::vector<std::string> names = writeFiles(dir, 400, 5);
  for (const std::string& name : names) (void)readFile(dir.file(name));  // warm, as a second run finds it
  if (!readABlockFromADisk()) std::fprintf(stderr, "note: no block read from a disk on the owner's thread\n");
  Fixture f(dir, names);
  f.onEveryAsk = [] { std::this_thread::sleep_for(200us); };  // a read slow to start, as on a busy machine
  std::error_code error;
  ASSERT_EQ(f.pool->start(4, error, 4), 4u) << error.message();
  ASSERT_TRUE(f.window.runUntil([&] { return f.recorder.ended; }, kRunBound)) << "stuck after: " << f.recorder.taken;
  EXPECT_EQ(f.recorder.taken, expectedTakes(names, 5));
  EXPECT_EQ(f.pool->hintThreadsStarted(), 0u);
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
    EXPECT_GT(f.pool->hintThreadsStarted(), 0u) << "look-ahead " << lookahead;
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
