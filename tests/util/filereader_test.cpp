/*
 * Reads files of chosen sizes through FileReader and checks what reaches the sink: the bytes, the
 * number of chunks, and the status and length of the outcome. All tests but the last go through
 * readAll, which gathers one read into a Seen and can stop it on opening or after a chunk; their
 * file sizes are built from the chunk size the reader reports. The last gives ReadWholeFile a sink
 * of its own and keeps six bytes, as its file is over 2 GB.
 */
#include "util/filereader.h"

// (Linux's own entries, permissions and read-ahead: filereader_linux_test.cpp;
// Windows's: tests/util/windows/windows_files_test.cpp.)

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "readall.h"
#include "support/runsupport.h"
#include "support/tempdir.h"
#include "util/appendfile.h"
#include "util/fileio.h"

namespace trawl {

namespace {

using Status = ReadOutcome::Status;
using test::readAll;
using test::sampleBytes;
using test::Seen;
using test::TempDir;

TEST(ReadWholeFile, DeliversEveryByteInOrderWithTheCarryRepeated) {
  TempDir dir;
  // Chunks of one page with the first read as large, and chunks of three
  // pages after a first read of one.
  const struct {
    const char* name;
    std::size_t chunk, firstRead;
  } readers[] = {{"equal reads", 4096, 4096}, {"a smaller first read", 3 * 4096, 4096}};
  for (const auto& r : readers) {
    // A carry of 5000 is longer than the first read of 4096, so at the second chunk there are
    // fewer earlier bytes than the carry asks for.
    for (const std::size_t carry : {0, 1, 7, 5000}) {
      // One reader for all sizes: nothing may leak from the previous file.
      FileReader reader(carry, r.chunk, r.firstRead);
      const std::size_t chunk = reader.chunkSize(), first = reader.firstReadSize();
      ASSERT_EQ(first, r.firstRead);
      // Sizes on both sides of where a read ends: for a chunk of 12288 after a first read of 4096
      // they are 0, 1, 4095, 4096, 4097, 16384 and 36869.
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
        // One call for the first read, then the rest divided by the chunk and rounded up. With
        // size 36869, first 4096 and chunk 12288, 32773 bytes remain, which take 3 more calls, so
        // 4 in all; an empty file gives none.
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
    // Stopping is not an error: the status stays Read and the length is the whole file's, even
    // when no chunk was delivered.
    const Seen seen = readAll(reader, path, [](int) { return false; }, c.readAfterOpening);
    EXPECT_EQ(seen.outcome.status, Status::Read) << c.name;
    EXPECT_EQ(seen.calls, c.calls) << c.name;
    EXPECT_EQ(seen.outcome.length, static_cast<std::int64_t>(content.size())) << c.name;
  }
}

TEST(ReadWholeFile, ReadsOnlyTheBytesThereWereAtOpening) {
  TempDir dir;
  FileReader reader(7, 4096);
  const std::size_t chunk = reader.chunkSize();
  const std::string content = sampleBytes(2 * chunk + 100);  // ends inside a chunk
  // Cutting needs a descriptor open for writing, hence Appending. A failed ASSERT in here leaves
  // only the lambda, and the read goes on.
  const auto cutTo = [](std::size_t size) {
    return [size](const std::string& path) {
      std::error_code error;
      const OwnedFd file = openRegularFile(path, OpenFor::Appending, error);
      ASSERT_TRUE(file) << error.message();
      ASSERT_FALSE(cutFile(file.get(), static_cast<std::int64_t>(size)));
    };
  };

  const struct {
    const char* name;
    std::function<void(const std::string&)> change;  // made after the first chunk
    // Growth is ignored, a cut ends the read early, and a chunk already delivered still counts:
    // with a chunk of 4096 the lengths are 8292, 4106 and 4096.
    std::size_t length;
  } cases[] = {
      {"grows", [&](const std::string& path) { ASSERT_FALSE(AppendToFile(std::string(2 * chunk, 'x'), path)); },
       content.size()},
      {"cut short", cutTo(chunk + 10), chunk + 10},
      {"cut below what was read", cutTo(0), chunk},
  };
  for (const auto& c : cases) {
    // Written anew for each case, since the one before changed the file.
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
  // Mostly a hole, which costs no disk space; the zeros after MID are written.
  const std::string path = dir.file("big.txt");
  test::writeSparse(path, k2G + 2, "MID");
  // MID ends at k2G + 2; 4094 zeros and the 3 bytes of END bring the file to k2G + 4099, which is
  // size.
  ASSERT_FALSE(AppendToFile(std::string(size - k2G - 5, '\0') + "END", path));
  const std::array<std::int64_t, 6> marks = {k2G - 1, k2G, k2G + 1, size - 3, size - 2, size - 1};
  // Keyed by offset, so a mark that the carry delivers twice counts once and the bytes come out in
  // file order.
  std::map<std::int64_t, char> seen;
  std::int64_t end = 0;
  FileReader reader(2);
  test::FunctionSink sink;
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

}  // namespace
}  // namespace trawl
