// The file reader where Linux alone can show it: sockets, FIFOs, devices and
// links in the list, permissions for another user, the read-ahead hints, the
// thread's count of blocks read from a disk and its own descriptor table.

#include "util/filereader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <thread>

#include "readall.h"
#include "support/runsupport.h"
#include "support/tempdir.h"

namespace trawl {
namespace {

using Status = ReadOutcome::Status;
using test::readAll;
using test::sampleBytes;
using test::Seen;
using test::TempDir;

constexpr const char* kNoUnprivilegedUser = "cannot become user nobody here, so permissions cannot be checked as root";

// A Unix socket at `path`: it cannot be opened at all, unlike a FIFO.
void makeSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path) << path;
  path.copy(address.sun_path, path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
  ::close(fd);
}

// A readable a.txt beside a hidden name and every kind of entry that is not
// a regular file, each named *.txt.
void makeEntriesOfEveryKind(const TempDir& dir) {
  dir.write("a.txt", "text");
  dir.write(".hidden.txt", "text");
  makeSocket(dir.file("socket.txt"));
  dir.mkdir("dir.txt");
  dir.mkfifo("fifo.txt");
  dir.symlink("/dev/zero", "zero.txt");
}

// Whether the first page of the file at `path` is in memory, asked without
// waiting; nothing when the system cannot tell.
std::optional<bool> inMemory(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  char byte;
  iovec one{&byte, 1};
  const ssize_t n = ::preadv2(fd, &one, 1, 0, RWF_NOWAIT);
  const int error = errno;
  ::close(fd);
  if (n == 1) return true;
  if (n < 0 && error == EAGAIN) return false;
  return std::nullopt;
}

// Written, flushed and dropped from the page cache; false where the file
// system keeps it in memory all the same (tmpfs) or cannot tell.
// Whether the file's first page is in memory, asked without a read: a read
// that misses, even one that does not wait, may start the system's
// read-ahead and bring the page in by itself.
std::optional<bool> firstPageResident(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  const long page = ::sysconf(_SC_PAGESIZE);
  void* map = ::mmap(nullptr, static_cast<std::size_t>(page), PROT_READ, MAP_SHARED, fd, 0);
  ::close(fd);
  if (map == MAP_FAILED) return std::nullopt;
  unsigned char resident = 0;
  const bool told = ::mincore(map, static_cast<std::size_t>(page), &resident) == 0;
  ::munmap(map, static_cast<std::size_t>(page));
  if (!told) return std::nullopt;
  return (resident & 1) != 0;
}

bool dropFromMemory(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool asked = ::fsync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
  ::close(fd);
  return asked && firstPageResident(path) == false;
}

constexpr const char* kKeptInMemory = "this file system keeps a dropped file in memory, or cannot tell";

TEST(ReadWholeFile, SaysWhyAFileCannotBeReadWithoutHanging) {
  TempDir dir;
  makeEntriesOfEveryKind(dir);
  dir.symlink("gone.txt", "dangling.txt");
  dir.symlink("loop.txt", "loop.txt");

  const struct {
    const char* name;
    Status status;
    std::error_code error;
  } cases[] = {
      {"missing.txt", Status::Missing, {}},
      {"nofolder/a.txt", Status::Missing, {}},
      {".hidden.txt", Status::Missing, {}},
      {"dangling.txt", Status::Missing, {}},
      {"a.txt/", Status::Missing, {}},
      {"a.txt/b.txt", Status::Missing, {}},
      {"dir.txt", Status::Unreadable, FileError::NotRegularFile},
      {"socket.txt", Status::Unreadable, FileError::NotRegularFile},
      {"fifo.txt", Status::Unreadable, FileError::NotRegularFile},
      {"zero.txt", Status::Unreadable, FileError::NotRegularFile},
      {"loop.txt", Status::Unreadable, std::make_error_code(std::errc::too_many_symbolic_link_levels)},
  };
  FileReader reader;
  for (const auto& c : cases) {
    const Seen seen = readAll(reader, dir.file(c.name));
    EXPECT_EQ(seen.outcome.status, c.status) << c.name;
    EXPECT_EQ(seen.outcome.error, c.error) << c.name << ": " << seen.outcome.error.message();
    EXPECT_EQ(seen.calls, 0) << c.name;
    EXPECT_FALSE(seen.openedSize) << c.name << " was opened";
  }
  EXPECT_EQ(make_error_code(FileError::NotRegularFile).message(), "not a regular file");
}

// A name is hidden by its own leading dot only: not by its folder's, nor by
// the name a link points to.
TEST(ReadWholeFile, OnlyTheListedNameCanBeHidden) {
  TempDir dir;
  dir.write("a.txt", "text");
  dir.write(".hidden.txt", "hidden");
  dir.mkdir(".hiddendir");
  dir.write(".hiddendir/in.txt", "inside");
  dir.symlink("a.txt", "link.txt");
  dir.symlink(".hidden.txt", "tohidden.txt");

  const struct {
    const char* name;
    const char* content;
  } cases[] = {
      {"link.txt", "text"},
      {"tohidden.txt", "hidden"},
      {".hiddendir/in.txt", "inside"},
  };
  FileReader reader;
  for (const auto& c : cases) {
    const Seen seen = readAll(reader, dir.file(c.name));
    EXPECT_EQ(seen.outcome.status, Status::Read) << c.name;
    EXPECT_EQ(seen.bytes, c.content) << c.name;
  }
}

TEST(ReadWholeFile, WithoutPermissionAFileIsUnreadableNotMissing) {
  TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const std::string locked = dir.write("locked.txt", "secret");
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  const std::string closed = dir.mkdir("closed");
  dir.write("closed/inside.txt", "secret");
  ASSERT_EQ(::chmod(closed.c_str(), 0), 0);

  const struct {
    const char* name;
    std::string path;
  } cases[] = {
      {"file that may not be read", locked},
      {"file in a folder that may not be entered", closed + "/inside.txt"},
      {"missing file in a folder that may not be entered", closed + "/none.txt"},
  };
  for (const auto& c : cases) {
    const int result = test::runUnprivileged([&] {
      FileReader reader;
      const Seen seen = readAll(reader, c.path);
      const ReadOutcome& outcome = seen.outcome;
      const bool unreadable = outcome.status == Status::Unreadable && seen.calls == 0 && !seen.openedSize &&
                              outcome.error.category() == std::generic_category();
      return unreadable ? outcome.error.value() : 0;
    });
    if (result == test::kCannotDropPrivileges) GTEST_SKIP() << kNoUnprivilegedUser;
    EXPECT_EQ(result, EACCES) << c.name;
  }
}

// A hint opens what the reader would open, in the same way, and no more: a
// hidden name never, a FIFO or device without blocking and only for the
// fstat that turns it away; a file in memory is told as such, with its size.
TEST(AdviseWillRead, SkipsWhatTheReaderWouldNotReadAndTellsAFileInMemory) {
  TempDir dir;
  makeEntriesOfEveryKind(dir);
  dir.write("empty.txt", "");
  // Just written, a.txt is in memory; a file system that cannot tell so
  // without waiting (tmpfs on some kernels) has it asked for all the same.
  const ReadHint written =
      inMemory(dir.file("a.txt")).value_or(false) ? ReadHint::Cached : ReadHint::Requested;

  const struct {
    const char* name;
    ReadHint hint;
    std::int64_t size;  // -1: not opened, so not told
  } cases[] = {
      {"a.txt", written, 4},       {"empty.txt", ReadHint::Skipped, 0},
      {"missing.txt", ReadHint::Skipped, -1}, {".hidden.txt", ReadHint::Skipped, -1},
      {"socket.txt", ReadHint::Skipped, -1},  {"dir.txt", ReadHint::Skipped, -1},
      {"fifo.txt", ReadHint::Skipped, -1},    {"zero.txt", ReadHint::Skipped, -1},
  };
  for (const auto& c : cases) {
    std::int64_t size = -1;
    EXPECT_EQ(adviseWillRead(dir.file(c.name), 1 << 20, &size), c.hint) << c.name;
    EXPECT_EQ(size, c.size) << c.name;
  }
}

// A file not in memory is asked for, and its start then comes into memory
// without anyone reading it.
TEST(AdviseWillRead, AsksForAFileNotInMemoryAndItsStartComes) {
  TempDir dir;
  const std::string path = dir.write("f.txt", sampleBytes(1 << 20));
  if (!dropFromMemory(path)) GTEST_SKIP() << kKeptInMemory;
  std::int64_t size = 0;
  EXPECT_EQ(adviseWillRead(path, 64 * 1024, &size), ReadHint::Requested);
  EXPECT_EQ(size, 1 << 20);
  // The start comes in by itself; asked for without a read, which could
  // bring it in.
  const auto until = std::chrono::steady_clock::now() + test::kRunBound;
  while (firstPageResident(path) != true && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(firstPageResident(path), true);
}

// A descriptor opened on a thread with a table of its own is not one the
// other threads can use, and the reader works there as anywhere.
TEST(UseOwnDescriptorTable, KeepsTheThreadsDescriptorsFromTheOthers) {
  TempDir dir;
  const std::string path = dir.write("f.txt", "own table");
  struct stat file {};
  ASSERT_EQ(::stat(path.c_str(), &file), 0);

  std::error_code error;
  int fd = -1;
  Seen seen;
  std::thread([&] {
    error = useOwnDescriptorTable();
    if (error) return;
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    FileReader reader;
    seen = readAll(reader, path);
  }).join();
  ASSERT_FALSE(error) << error.message();
  ASSERT_GE(fd, 0);
  EXPECT_EQ(seen.bytes, "own table");
  struct stat here {};
  const bool sameFile = ::fstat(fd, &here) == 0 && here.st_dev == file.st_dev && here.st_ino == file.st_ino;
  EXPECT_FALSE(sameFile) << "descriptor " << fd << " of the other thread is open here";
}

// A read from memory is not taken for a wait on the disk, however slow the
// machine: the thread had no block read meanwhile.
TEST(ReadWholeFile, AFileInMemoryIsNotTakenForAWaitOnTheDisk) {
  TempDir dir;
  const std::string path = dir.write("f.txt", sampleBytes(100000));
  FileReader reader;
  for (int i = 0; i < 20; ++i) {
    const Seen seen = readAll(reader, path);
    ASSERT_EQ(seen.outcome.status, Status::Read);
    EXPECT_FALSE(reader.waitedForDisk()) << "read " << i;
  }
  readAll(reader, dir.file("missing.txt"));
  EXPECT_FALSE(reader.waitedForDisk());
}

}  // namespace
}  // namespace trawl
