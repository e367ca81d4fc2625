// The scan pool's read-ahead hints, which only Linux gives, with the taker
// of scanpool_fixture.h and inotify telling which files were opened.

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "scanpool_fixture.h"
#include "support/runsupport.h"
#include "support/scopedenv.h"
#include "support/tempdir.h"

namespace trawl::test {
namespace {

using namespace std::chrono_literals;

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
