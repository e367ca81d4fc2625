// The append's faults that Linux alone makes: FIFOs and devices in the
// log's place, permissions for another user, a file-size limit, other
// programs writing, locking or killed in the middle.

#include "util/appendfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "support/tempdir.h"
#include "util/fileio.h"

namespace trawl {
namespace {

using test::readFile;
using test::TempDir;

constexpr const char* kNoUnprivilegedUser = "cannot become user nobody here, so permissions cannot be checked as root";

// A record of several pieces, so that an append can end between them.
std::string largeRecord(char fill) { return std::string(3 * kAppendPiece + 123, fill); }

bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

TEST(AppendToFile, RefusesWhatIsNotARegularFileWithoutHanging) {
  TempDir dir;
  dir.mkdir("dir.log");
  const std::string inside = dir.write("dir.log/inside", "kept");
  const std::string lonelyFifo = dir.mkfifo("lonely.log");
  const std::string readFifo = dir.mkfifo("read.log");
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
  EXPECT_LE(::read(readEnd, &byte, 1), 0) << "the FIFO's reader was given data";
  ::close(readEnd);
  EXPECT_EQ(readFile(inside), "kept");
}

TEST(AppendToFile, WithoutWritePermissionNothingChanges) {
  TempDir dir;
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
  const int result = test::runInChild([&] {
    rlimit limit;
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return 254;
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
  const auto record = [&](int writer, int index) {
    const std::string id = std::to_string(writer) + " " + std::to_string(index);
    return "begin " + id + "\r\n" + filler + "\r\nend " + id + "\n";
  };

  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w)
    writers.push_back(test::startChild([&, w] {
      for (int i = 0; i < kRecords; ++i)
        if (AppendToFile(record(w, i), path)) return 1;
      return 0;
    }));
  for (const pid_t pid : writers) EXPECT_EQ(test::waitChild(pid), 0);

  // Records of one writer come in its order; any writer may come next.
  const std::string log = readFile(path);
  std::array<int, kWriters> next{};
  int records = 0;
  for (std::size_t pos = 0; pos < log.size();) {
    const int writer = log.compare(pos, 6, "begin ") == 0 && pos + 6 < log.size() ? log[pos + 6] - '0' : -1;
    ASSERT_TRUE(writer >= 0 && writer < kWriters) << "no record starts at byte " << pos;
    ASSERT_LT(next[writer], kRecords) << "extra record at byte " << pos;
    const std::string expected = record(writer, next[writer]);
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
  test::HeldByChild holder([&] {
    const int fd = ::open(path.c_str(), O_RDONLY);
    return fd >= 0 && ::flock(fd, LOCK_EX) == 0;
  });

  const std::error_code error = AppendToFile("report", path);
  EXPECT_EQ(holder.release(), 0);
  EXPECT_EQ(error, make_error_code(FileError::LockedByAnotherProgram)) << error.message();
  EXPECT_EQ(readFile(path), before);
  EXPECT_FALSE(AppendToFile("report\n", path)) << "once the lock is free the record goes in";
  EXPECT_EQ(readFile(path), before + "report\n");
}

// A process killed in the middle of an append (here: by itself, between two
// pieces) leaves part of its record; the next append cuts exactly that part
// back and adds its own, and an append killed after its last piece keeps
// its whole record.
TEST(AppendToFile, WhatAKilledAppendLeftIsCutBackByTheNextOnlyWhenTorn) {
  const struct {
    const char* name;
    int killAtPiece;  // the record has 4 pieces; 5: after the last one
    bool kept;
  } cases[] = {
      {"killed after the first piece", 2, false},
      {"killed before the last piece", 4, false},
      {"killed after the last piece, before its note went", 5, true},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string before = "whole old record\n";
    const std::string path = dir.write("log.txt", before);
    const std::string killed = largeRecord('k');
    const pid_t child = test::startChild([&] {
      int piece = 0;
      (void)AppendToFile(killed, path, [&] {
        if (++piece == c.killAtPiece) ::raise(SIGKILL);
        return false;
      });
      if (c.killAtPiece == 5) ::raise(SIGKILL);  // the whole record is in; its note is not yet gone
      return 0;
    });
    EXPECT_EQ(test::waitChild(child), -1) << c.name << ": the child was not killed";
    const std::string left = readFile(path);
    if (c.kept)
      ASSERT_EQ(left, before + killed) << c.name;
    else
      ASSERT_TRUE(left.size() > before.size() && left.size() < before.size() + killed.size())
          << c.name << ": no torn tail to cut back (" << left.size() << " bytes)";
    ASSERT_TRUE(exists(pendingAppendPath(path)) || c.kept) << c.name << ": the killed append left no note";

    EXPECT_FALSE(AppendToFile("next\n", path)) << c.name;
    EXPECT_EQ(readFile(path), before + (c.kept ? killed : "") + "next\n") << c.name;
    EXPECT_FALSE(exists(pendingAppendPath(path))) << c.name;
  }
}

}  // namespace
}  // namespace trawl
