#include "util/filereader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <thread>

#include "support/runsupport.h"
#include "support/tempdir.h"
#include "util/appendfile.h"

namespace trawl {

static void PrintTo(ReadOutcome::Status status, std::ostream* os) {
  switch (status) {
    case ReadOutcome::Status::Read: *os << "Read"; return;
    case ReadOutcome::Status::Missing: *os << "Missing"; return;
    case ReadOutcome::Status::Unreadable: *os << "Unreadable"; return;
  }
}

namespace {

using Status = ReadOutcome::Status;
using test::TempDir;

constexpr const char* kNoUnprivilegedUser = "cannot become user nobody here, so permissions cannot be checked as root";

// Every byte value, CR LF pairs and NULs, in a period no chunk size divides.
std::string sampleBytes(std::size_t size) {
  std::string period;
  for (int b = 0; b < 256; ++b) period += static_cast<char>(b);
  period.append("\r\n\0\0\r\n", 6);
  std::string bytes;
  while (bytes.size() < size) bytes += period;
  bytes.resize(size);
  return bytes;
}

// What the sink was given, put back together; every call is checked against
// the carry rule on the way.
struct Seen {
  ReadOutcome outcome;
  std::optional<std::int64_t> openedSize;  // nothing: `opened` was not called
  std::string bytes;
  int calls = 0;
};

// A sink made of two functions, for tests that only look at the bytes.
struct FunctionSink final : ReadSink {
  std::function<bool(std::int64_t)> onOpened = [](std::int64_t) { return true; };
  std::function<bool(const unsigned char*, std::size_t, std::int64_t)> onChunk;
  bool opened(std::int64_t size) override { return onOpened(size); }
  bool chunk(const unsigned char* data, std::size_t size, std::int64_t offset) override {
    return onChunk(data, size, offset);
  }
};

Seen readAll(FileReader& reader, const std::string& path, const std::function<bool(int call)>& afterCall = nullptr,
             bool readAfterOpening = true) {
  Seen seen;
  FunctionSink sink;
  sink.onOpened = [&](std::int64_t size) {
    EXPECT_FALSE(seen.openedSize) << "opened twice";
    EXPECT_EQ(seen.calls, 0) << "opened after a chunk";
    seen.openedSize = size;
    return readAfterOpening;
  };
  sink.onChunk = [&](const unsigned char* data, std::size_t size, std::int64_t offset) {
    if (!seen.openedSize) ADD_FAILURE() << "a chunk before opened";
    ++seen.calls;
    const auto end = static_cast<std::int64_t>(seen.bytes.size());
    const auto overlap = std::min(static_cast<std::int64_t>(reader.carry()), end);
    if (offset != end - overlap || size <= static_cast<std::size_t>(overlap)) {
      ADD_FAILURE() << "call " << seen.calls << " has offset " << offset << " and size " << size << " after " << end
                    << " bytes";
      return false;
    }
    EXPECT_LE(size, overlap + reader.chunkSize()) << "call " << seen.calls;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data + overlap) % 4096, 0u) << "read target off a page boundary";
    const std::string chunk(reinterpret_cast<const char*>(data), size);
    EXPECT_TRUE(chunk.compare(0, overlap, seen.bytes, offset) == 0) << "carried bytes differ, call " << seen.calls;
    seen.bytes.append(chunk, overlap);
    return afterCall ? afterCall(seen.calls) : true;
  };
  seen.outcome = reader.ReadWholeFile(path, sink);
  return seen;
}

TEST(ReadWholeFile, DeliversEveryByteInOrderWithTheCarryRepeated) {
  TempDir dir;
  // Chunks of one page with the first read as large, and chunks of three
  // pages after a first read of one.
  const struct {
    const char* name;
    std::size_t chunk, firstRead;
  } readers[] = {{"equal reads", 4096, 4096}, {"a smaller first read", 3 * 4096, 4096}};
  for (const auto& r : readers) {
    for (const std::size_t carry : {0, 1, 7, 5000}) {
      // One reader for all sizes: nothing may leak from the previous file.
      FileReader reader(carry, r.chunk, r.firstRead);
      const std::size_t chunk = reader.chunkSize(), first = reader.firstReadSize();
      ASSERT_EQ(first, r.firstRead);
      for (const std::size_t size : {std::size_t{0}, std::size_t{1}, first - 1, first, first + 1, chunk + first,
                                     3 * chunk + 5}) {
        SCOPED_TRACE(std::string(r.name) + ", carry " + std::to_string(carry) + ", size " + std::to_string(size));
        const std::string content = sampleBytes(size);
        const Seen seen = readAll(reader, dir.write("f.txt", content));
        EXPECT_EQ(seen.outcome.status, Status::Read);
        EXPECT_FALSE(seen.outcome.error) << seen.outcome.error.message();
        EXPECT_EQ(seen.outcome.length, static_cast<std::int64_t>(size));
        EXPECT_EQ(seen.openedSize, static_cast<std::int64_t>(size));
        EXPECT_TRUE(seen.bytes == content) << "reassembled bytes differ";
        const std::size_t after = size > first ? size - first : 0;
        EXPECT_EQ(seen.calls, static_cast<int>(size == 0 ? 0 : 1 + (after + chunk - 1) / chunk));
      }
    }
  }
}

TEST(ReadWholeFile, StopsWhenTheSinkSaysSo) {
  TempDir dir;
  FileReader reader(3, 4096);
  const std::string content = sampleBytes(3 * reader.chunkSize());
  const std::string path = dir.write("f.txt", content);
  const struct {
    const char* name;
    bool readAfterOpening;
    int calls;
  } cases[] = {
      {"after the first chunk", true, 1},
      {"on opening", false, 0},
  };
  for (const auto& c : cases) {
    const Seen seen = readAll(reader, path, [](int) { return false; }, c.readAfterOpening);
    EXPECT_EQ(seen.outcome.status, Status::Read) << c.name;
    EXPECT_EQ(seen.calls, c.calls) << c.name;
    EXPECT_EQ(seen.outcome.length, static_cast<std::int64_t>(content.size())) << c.name;
  }
}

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

TEST(ReadWholeFile, ReadsOnlyTheBytesThereWereAtOpening) {
  TempDir dir;
  FileReader reader(7, 4096);
  const std::size_t chunk = reader.chunkSize();
  const std::string content = sampleBytes(2 * chunk + 100);  // ends inside a chunk
  const auto cutTo = [](std::size_t size) {
    return [size](const std::string& path) { ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(size)), 0); };
  };

  const struct {
    const char* name;
    std::function<void(const std::string&)> change;  // made after the first chunk
    std::size_t length;
  } cases[] = {
      {"grows", [&](const std::string& path) { ASSERT_FALSE(AppendToFile(std::string(2 * chunk, 'x'), path)); },
       content.size()},
      {"cut short", cutTo(chunk + 10), chunk + 10},
      {"cut below what was read", cutTo(0), chunk},
  };
  for (const auto& c : cases) {
    const std::string path = dir.write("f.txt", content);
    const Seen seen = readAll(reader, path, [&](int call) {
      if (call == 1) c.change(path);
      return true;
    });
    EXPECT_EQ(seen.outcome.status, Status::Read) << c.name;
    EXPECT_EQ(seen.outcome.length, static_cast<std::int64_t>(c.length)) << c.name;
    EXPECT_TRUE(seen.bytes == content.substr(0, c.length)) << c.name;
  }
}

TEST(ReadWholeFile, ReadsPastTwoGigabytes) {
  TempDir dir;
  constexpr std::int64_t k2G = std::int64_t{1} << 31;
  constexpr std::int64_t size = k2G + 4096 + 3;
  const std::string path = dir.write("big.txt", "");
  {  // sparse: costs no disk space
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "MID", 3, k2G - 1), 3);
    ASSERT_EQ(::pwrite(fd, "END", 3, size - 3), 3);
    ::close(fd);
  }
  const std::array<std::int64_t, 6> marks = {k2G - 1, k2G, k2G + 1, size - 3, size - 2, size - 1};
  std::map<std::int64_t, char> seen;
  std::int64_t end = 0;
  FileReader reader(2);
  FunctionSink sink;
  sink.onChunk = [&](const unsigned char* data, std::size_t n, std::int64_t offset) {
    for (const std::int64_t mark : marks)
      if (mark >= offset && mark < offset + static_cast<std::int64_t>(n)) seen[mark] = static_cast<char>(data[mark - offset]);
    end = offset + static_cast<std::int64_t>(n);
    return true;
  };
  const ReadOutcome outcome = reader.ReadWholeFile(path, sink);
  EXPECT_EQ(outcome.status, Status::Read);
  EXPECT_EQ(outcome.length, size);
  EXPECT_EQ(end, size);
  std::string found;
  for (const auto& [mark, byte] : seen) found += byte;
  EXPECT_EQ(found, "MIDEND");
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

}  // namespace
}  // namespace trawl
