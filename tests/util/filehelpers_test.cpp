/*
 * These tests check FileExists, FileReader and AppendToFile against real entries built in a
 * TempDir: files, folders, links, FIFOs and devices. Most reads go through readAll, which rebuilds
 * the content from the sink's calls in a Seen and checks offset, size and carried bytes at each
 * call, so a test only compares the result. Append tests write, then read the file back, and also
 * check that a refused or failed append left the old bytes alone. Cases that need fewer
 * privileges, a size limit, rival writers or a foreign lock run a lambda through the process
 * helpers, which report back with an int.
 */
#include "util/filehelpers.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "support/tempdir.h"

namespace trawl {

// gtest finds this by argument-dependent lookup in the namespace of ReadOutcome, which is why it
// stands outside the unnamed namespace. With it a failed comparison shows the status by name.
static void PrintTo(ReadOutcome::Status status, std::ostream* os) {
  switch (status) {
    case ReadOutcome::Status::Read: *os << "Read"; return;
    case ReadOutcome::Status::Missing: *os << "Missing"; return;
    case ReadOutcome::Status::Unreadable: *os << "Unreadable"; return;
  }
}

namespace {

using Status = ReadOutcome::Status;
using test::readFile;
using test::TempDir;

// Reason for the skip in both permission tests. Root passes permission checks, so running them as
// root would prove nothing.
constexpr const char* kNoUnprivilegedUser = "cannot become user nobody here, so permissions cannot be checked as root";

// Paths that differ in one respect are set side by side: a hidden file fails by its own name but
// passes through a visible link or inside a hidden folder, and a link to a folder fails where a
// link to a file passes. The trailing slash in "a.txt/" asks the system for a folder, so that path
// must fail although a.txt is there.
TEST(FileExists, OnlyVisibleRegularFilesAndLinksToThem) {
  TempDir dir;
  dir.write("a.txt", "text");
  dir.write("empty.txt", "");
  dir.write(".hidden.txt", "text");
  dir.mkdir("dir.txt");
  dir.mkdir(".hiddendir");
  dir.write(".hiddendir/in.txt", "text");
  dir.mkfifo("fifo.txt");
  dir.symlink("a.txt", "link.txt");
  dir.symlink(".hidden.txt", "tohidden.txt");
  dir.symlink("dir.txt", "linkdir.txt");
  dir.symlink("gone.txt", "dangling.txt");
  // A link to itself can never be resolved, so looking it up ends in an error rather than in "no
  // such file".
  dir.symlink("self.txt", "self.txt");

  const struct {
    std::string path;
    bool exists;
  } cases[] = {
      {dir.file("a.txt"), true},
      {dir.file("empty.txt"), true},
      {dir.file("link.txt"), true},
      {dir.file("tohidden.txt"), true},  // only the listed name counts
      {dir.file(".hiddendir/in.txt"), true},
      {dir.file(".hidden.txt"), false},
      {dir.file("missing.txt"), false},
      {dir.file("nofolder/a.txt"), false},
      {dir.file("a.txt/"), false},
      {dir.file("dir.txt"), false},
      {dir.file("fifo.txt"), false},
      {"/dev/null", false},
      {dir.file("linkdir.txt"), false},
      {dir.file("dangling.txt"), false},
      {dir.file("self.txt"), false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(FileExists(c.path), c.exists) << c.path;
}

// Every byte value, CR LF pairs and NULs, in a period no chunk size divides.
std::string sampleBytes(std::size_t size) {
  // The period is 256 + 6 = 262 bytes long, so equal positions in neighbouring chunks hold
  // different bytes and a swapped or repeated chunk shows up.
  std::string period;
  for (int b = 0; b < 256; ++b) period += static_cast<char>(b);
  // The length is given because the literal contains NULs; without it the append would stop after
  // the first CR LF.
  period.append("\r\n\0\0\r\n", 6);
  std::string bytes;
  while (bytes.size() < size) bytes += period;
  // Whole periods overshoot, so the tail is cut: for 300 bytes the loop builds 524. For size 0 it
  // doesn't run and the result is empty.
  bytes.resize(size);
  return bytes;
}

// What the sink was given, put back together; every call is checked against
// the carry rule on the way.
struct Seen {
  ReadOutcome outcome;
  // Holds each byte of the file once, since the repeated carry is stripped before appending.
  std::string bytes;
  int calls = 0;
};

// Reads `path` with a checking sink and returns what arrived. `afterCall` runs after a chunk has
// been recorded and gets the call number, counted from 1; its answer goes back to the reader, so
// false ends the read and a test can also change the file at a known point.
Seen readAll(FileReader& reader, const std::string& path, const std::function<bool(int call)>& afterCall = nullptr) {
  Seen seen;
  seen.outcome = reader.ReadWholeFile(path, [&](const unsigned char* data, std::size_t size, std::int64_t offset) {
    ++seen.calls;
    const auto end = static_cast<std::int64_t>(seen.bytes.size());
    // The carry can't be longer than what was already delivered. With a carry of 5000 and chunks
    // of 4096, the overlap is 0 on the first call, 4096 on the second and 5000 from the third on.
    const auto overlap = std::min(static_cast<std::int64_t>(reader.carry()), end);
    // Each call has to start exactly one overlap before the end and bring at least one new byte.
    // Stopping here also protects the comparison below, where an offset beyond the collected bytes
    // would make compare throw.
    if (offset != end - overlap || size <= static_cast<std::size_t>(overlap)) {
      ADD_FAILURE() << "call " << seen.calls << " has offset " << offset << " and size " << size << " after " << end
                    << " bytes";
      return false;
    }
    EXPECT_LE(size, overlap + reader.chunkSize()) << "call " << seen.calls;
    // The new bytes begin on a page boundary and the carry lies directly before them, so it is
    // `data + overlap` that is aligned, not `data`.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data + overlap) % 4096, 0u) << "read target off a page boundary";
    const std::string chunk(reinterpret_cast<const char*>(data), size);
    // From `offset` to its end, seen.bytes is exactly `overlap` bytes long, so this compares the
    // repeated part with the tail delivered earlier.
    EXPECT_TRUE(chunk.compare(0, overlap, seen.bytes, offset) == 0) << "carried bytes differ, call " << seen.calls;
    // For a std::string argument the second parameter is a start position, not a count, so this
    // appends only what follows the carry.
    seen.bytes.append(chunk, overlap);
    return afterCall ? afterCall(seen.calls) : true;
  });
  return seen;
}

TEST(ReadWholeFile, DeliversEveryByteInOrderWithTheCarryRepeated) {
  TempDir dir;
  // 5000 is larger than a 4096-byte chunk, so there the carry has to be gathered from more than
  // one earlier read.
  for (const std::size_t carry : {0, 1, 7, 5000}) {
    FileReader reader(carry, 4096);  // one reader for all sizes: nothing may leak from the previous file
    const std::size_t chunk = reader.chunkSize();
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, chunk - 1, chunk, chunk + 1, 3 * chunk + 5}) {
      SCOPED_TRACE("carry " + std::to_string(carry) + ", size " + std::to_string(size));
      const std::string content = sampleBytes(size);
      const Seen seen = readAll(reader, dir.write("f.txt", content));
      EXPECT_EQ(seen.outcome.status, Status::Read);
      EXPECT_FALSE(seen.outcome.error) << seen.outcome.error.message();
      EXPECT_EQ(seen.outcome.length, static_cast<std::int64_t>(size));
      EXPECT_TRUE(seen.bytes == content) << "reassembled bytes differ";
      // Division rounded up: size 0 gives no call, a full chunk gives one, one byte more gives
      // two, and 3 * chunk + 5 gives four. The carry adds no calls.
      EXPECT_EQ(seen.calls, static_cast<int>((size + chunk - 1) / chunk));
    }
  }
}

TEST(ReadWholeFile, StopsWhenTheSinkSaysSo) {
  TempDir dir;
  FileReader reader(3, 4096);
  const std::string content = sampleBytes(3 * reader.chunkSize());
  const Seen seen = readAll(reader, dir.write("f.txt", content), [](int) { return false; });
  EXPECT_EQ(seen.outcome.status, Status::Read);
  EXPECT_EQ(seen.calls, 1);
  // The length is that of the whole file, three chunks, although the sink took only the first.
  EXPECT_EQ(seen.outcome.length, static_cast<std::int64_t>(content.size()));
}

// Two entries could block or run forever if they were read like files: a FIFO without a writer and
// /dev/zero, which has no end. A missing file carries no error code, while an unreadable one says
// why.
TEST(ReadWholeFile, SaysWhyAFileCannotBeReadWithoutHanging) {
  TempDir dir;
  dir.write(".hidden.txt", "text");
  dir.mkdir("dir.txt");
  dir.mkfifo("fifo.txt");
  dir.symlink("/dev/zero", "zero.txt");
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
      {"dir.txt", Status::Unreadable, FileError::NotRegularFile},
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
  }
  EXPECT_EQ(make_error_code(FileError::NotRegularFile).message(), "not a regular file");
}

TEST(ReadWholeFile, FileWithoutReadPermissionIsUnreadable) {
  TempDir dir;
  // Another user must be able to enter the folder; otherwise EACCES could come from the folder and
  // the file's own mode would go untested.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const std::string path = dir.write("locked.txt", "secret");
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);

  const int result = test::runUnprivileged([&] {
    FileReader reader;
    int calls = 0;
    const ReadOutcome outcome = reader.ReadWholeFile(path, [&](auto&&...) {
      ++calls;
      return true;
    });
    // All conditions are folded into one int because that is what the helper returns. The category
    // is checked so that the value is known to be an errno, and 0 stands for any mismatch, which
    // can't equal EACCES.
    const bool unreadable = outcome.status == Status::Unreadable && calls == 0 &&
                            outcome.error.category() == std::generic_category();
    return unreadable ? outcome.error.value() : 0;
  });
  if (result == test::kCannotDropPrivileges) GTEST_SKIP() << kNoUnprivilegedUser;
  EXPECT_EQ(result, EACCES);
}

TEST(ReadWholeFile, ReadsOnlyTheBytesThereWereAtOpening) {
  TempDir dir;
  FileReader reader(7, 4096);
  const std::size_t chunk = reader.chunkSize();
  const std::string content = sampleBytes(2 * chunk + 100);  // ends inside a chunk
  // The inner lambda returns void, as ASSERT_EQ needs, and keeps its own copy of `size` because
  // cutTo has returned by the time it runs.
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
      // The change is made once, with one chunk delivered. Cutting to chunk + 10 then leaves 10
      // more bytes to read, and cutting to 0 leaves none, so the length stays at the one chunk
      // already handed over.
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
  // The first offset that a signed 32-bit integer can't hold.
  constexpr std::int64_t k2G = std::int64_t{1} << 31;
  constexpr std::int64_t size = k2G + 4096 + 3;
  const std::string path = dir.write("big.txt", "");
  {  // sparse: costs no disk space
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // "MID" straddles the boundary, one byte before it and two from it on, while "END" fills the
    // last three bytes. Everything else is a hole that reads as zeros.
    ASSERT_EQ(::pwrite(fd, "MID", 3, k2G - 1), 3);
    ASSERT_EQ(::pwrite(fd, "END", 3, size - 3), 3);
    ::close(fd);
  }
  const std::array<std::int64_t, 6> marks = {k2G - 1, k2G, k2G + 1, size - 3, size - 2, size - 1};
  // Keyed by offset, because the carry of 2 can deliver a marked byte twice. The map keeps one
  // entry for each mark and yields them in file order, which spells MIDEND.
  std::map<std::int64_t, char> seen;
  std::int64_t end = 0;
  FileReader reader(2);
  const ReadOutcome outcome = reader.ReadWholeFile(path, [&](const unsigned char* data, std::size_t n, std::int64_t offset) {
    for (const std::int64_t mark : marks)
      if (mark >= offset && mark < offset + static_cast<std::int64_t>(n)) seen[mark] = static_cast<char>(data[mark - offset]);
    end = offset + static_cast<std::int64_t>(n);
    return true;
  });
  EXPECT_EQ(outcome.status, Status::Read);
  EXPECT_EQ(outcome.length, size);
  EXPECT_EQ(end, size);
  std::string found;
  for (const auto& [mark, byte] : seen) found += byte;
  EXPECT_EQ(found, "MIDEND");
}

TEST(AppendToFile, EmptyPathDoesNothing) { EXPECT_FALSE(AppendToFile("report", "")); }

// Texts with NULs are built with explicit lengths: 7 old bytes, 6 of "report" and one line feed
// make the 14 expected.
TEST(AppendToFile, AddsTheTextAndOneLineFeedAfterWhatIsThere) {
  const struct {
    const char* name;
    std::optional<std::string> before;  // nothing: the file is missing
    std::vector<std::string> texts;
    std::string after;
  } cases[] = {
      {"missing file is created", std::nullopt, {"report"}, "report\n"},
      {"existing bytes stay", std::string("old\r\n\0\xFF", 7), {"report"}, std::string("old\r\n\0\xFFreport\n", 14)},
      {"records in call order", std::nullopt, {"report", "-----"}, "report\n-----\n"},
      {"a final line feed gets one more", std::nullopt, {"line\n"}, "line\n\n"},
      {"no carriage return added", "", {"a\r\nb"}, "a\r\nb\n"},
      {"empty text", "x", {""}, "x\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    // Without `before` the file is left missing so that the append has to create it; an empty
    // string makes an existing empty file instead.
    const std::string path = c.before ? dir.write("log.txt", *c.before) : dir.file("log.txt");
    for (const auto& text : c.texts) {
      const std::error_code error = AppendToFile(text, path);
      EXPECT_FALSE(error) << c.name << ": " << error.message();
    }
    EXPECT_EQ(readFile(path), c.after) << c.name;
  }
}

TEST(AppendToFile, RefusesWhatIsNotARegularFileWithoutHanging) {
  TempDir dir;
  dir.mkdir("dir.log");
  const std::string inside = dir.write("dir.log/inside", "kept");
  const std::string lonelyFifo = dir.mkfifo("lonely.log");
  const std::string readFifo = dir.mkfifo("read.log");
  // Opening the read end with O_NONBLOCK succeeds without a writer. It gives this FIFO a reader,
  // so a non-blocking open for writing gets through and the file type has to be what turns it
  // away.
  const int readEnd = ::open(readFifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(readEnd, 0);

  const struct {
    const char* name;
    std::string path;
    std::error_code error;
  } cases[] = {
      {"folder in its place", dir.file("dir.log"), std::make_error_code(std::errc::is_a_directory)},
      {"FIFO without a reader", lonelyFifo, std::make_error_code(std::errc::no_such_device_or_address)},
      {"FIFO with a reader", readFifo, FileError::NotRegularFile},
      {"device", "/dev/full", FileError::NotRegularFile},
      {"missing folder", dir.file("none/x.log"), std::make_error_code(std::errc::no_such_file_or_directory)},
  };
  for (const auto& c : cases) {
    const std::error_code error = AppendToFile("report", c.path);
    EXPECT_EQ(error, c.error) << c.name << ": " << error.message();
  }
  char byte;
  // Nothing to read shows as 0 when no writer is left or as -1 otherwise; 1 would mean that a byte
  // was written before the refusal. The non-blocking descriptor keeps this from waiting.
  EXPECT_LE(::read(readEnd, &byte, 1), 0) << "the FIFO's reader was given data";
  ::close(readEnd);
  EXPECT_EQ(readFile(inside), "kept");
}

TEST(AppendToFile, WithoutWritePermissionNothingChanges) {
  TempDir dir;
  // The folder stays open to other users, so each refusal comes from the mode of the file or of
  // the inner folder.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const std::string readOnly = dir.write("readonly.log", "old\n");
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  const std::string closed = dir.mkdir("closed");
  ASSERT_EQ(::chmod(closed.c_str(), 0555), 0);

  const struct {
    const char* name;
    std::string path;
    std::optional<std::string> after;  // nothing: still missing
  } cases[] = {
      {"read-only file", readOnly, "old\n"},
      {"missing file in a read-only folder", closed + "/new.log", std::nullopt},
  };
  for (const auto& c : cases) {
    const int result = test::runUnprivileged([&] { return AppendToFile("report", c.path).value(); });
    if (result == test::kCannotDropPrivileges) GTEST_SKIP() << kNoUnprivilegedUser;
    EXPECT_EQ(result, EACCES) << c.name;
    // A missing file has to stay missing: a failed append may not leave an empty one behind.
    if (c.after)
      EXPECT_EQ(readFile(c.path), *c.after) << c.name;
    else
      EXPECT_NE(::access(c.path.c_str(), F_OK), 0) << c.name;
  }
}

TEST(AppendToFile, FileSizeLimitCutsTheRecordBack) {
  TempDir dir;
  const std::string before = "old record\n";
  const std::string path = dir.write("limited.log", before);
  // The limit applies to the whole process, so it is set in a child and the other tests keep
  // theirs.
  const int result = test::runInChild([&] {
    rlimit limit;
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return 254;
    // The file has 11 bytes and the limit is 15, so 4 bytes of the 35-byte record fit before
    // writing fails. The file must end at 11 bytes again, without those 4.
    limit.rlim_cur = before.size() + 4;  // room for part of the record only
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 254;
    return AppendToFile("a record longer than the room left", path).value();
  });
  EXPECT_EQ(result, EFBIG);
  EXPECT_EQ(readFile(path), before);
}

TEST(AppendToFile, ConcurrentWritersNeverInterleave) {
  TempDir dir;
  const std::string path = dir.file("shared.log");
  constexpr int kWriters = 4;
  constexpr int kRecords = 200;
  const std::string filler(3000, '.');
  // The id stands at both ends with a long filler between, so a record broken up by another writer
  // doesn't match as a whole.
  const auto record = [&](int writer, int index) {
    const std::string id = std::to_string(writer) + " " + std::to_string(index);
    return "begin " + id + "\r\n" + filler + "\r\nend " + id;
  };

  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w)
    writers.push_back(test::startChild([&, w] {
      for (int i = 0; i < kRecords; ++i)
        if (AppendToFile(record(w, i), path)) return 1;
      return 0;
    }));
  // The log is read only after all writers have ended, so it is complete by then.
  for (const pid_t pid : writers) EXPECT_EQ(test::waitChild(pid), 0);

  // Records of one writer come in its order; any writer may come next.
  const std::string log = readFile(path);
  std::array<int, kWriters> next{};
  int records = 0;
  for (std::size_t pos = 0; pos < log.size();) {
    // The writer's number is read as a single digit, so kWriters can't go above 10. Anything else
    // at this position yields -1 or a number out of range and fails below.
    const int writer = log.compare(pos, 6, "begin ") == 0 && pos + 6 < log.size() ? log[pos + 6] - '0' : -1;
    ASSERT_TRUE(writer >= 0 && writer < kWriters) << "no record starts at byte " << pos;
    ASSERT_LT(next[writer], kRecords) << "extra record at byte " << pos;
    // The rest of the record is rebuilt from the writer and its next index, plus the line feed
    // that AppendToFile adds. A lost, repeated or reordered record therefore fails here as well as
    // a torn one.
    const std::string expected = record(writer, next[writer]) + "\n";
    ASSERT_EQ(log.compare(pos, expected.size(), expected), 0) << "torn record at byte " << pos;
    pos += expected.size();
    ++next[writer];
    ++records;
  }
  EXPECT_EQ(records, kWriters * kRecords);
}

// Another program that keeps the log locked gets a clear error within about a
// second, not a window that waits without end.
TEST(AppendToFile, ALockHeldByAnotherProgramIsAnErrorNotAWait) {
  TempDir dir;
  const std::string before = "old record\n";
  const std::string path = dir.write("locked.log", before);
  // The descriptor is left open on purpose: a flock lock lasts as long as its open file, so
  // closing it here would free the lock before the append is tried.
  test::HeldByChild holder([&] {
    const int fd = ::open(path.c_str(), O_RDONLY);
    return fd >= 0 && ::flock(fd, LOCK_EX) == 0;
  });

  const std::error_code error = AppendToFile("report", path);
  // The lock is given up before the last append, which has to succeed on the same path.
  EXPECT_EQ(holder.release(), 0);
  EXPECT_EQ(error, make_error_code(FileError::LockedByAnotherProgram)) << error.message();
  EXPECT_EQ(readFile(path), before);
  EXPECT_FALSE(AppendToFile("report", path)) << "once the lock is free the record goes in";
  EXPECT_EQ(readFile(path), before + "report\n");
}

}  // namespace
}  // namespace trawl
