/*
 * Checks AppendToFile by what it leaves on disk: the log's bytes, and the note at
 * pendingAppendPath that marks an append still under way. A record goes in piece by piece after
 * the note is written; a stop or a failed write cuts the log back to its old length. The note goes
 * once the log is whole again, and stays if the cut-back fails, so that the next append can mend
 * the log first. Forged notes and replaced file operations bring about the states that a plain
 * call does not reach.
 */
#include "util/appendfile.h"

// (Linux's own faults of the append: appendfile_linux_test.cpp; Windows's:
// tests/util/windows/windows_files_test.cpp.)

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/tempdir.h"
#include "util/fileio.h"

namespace trawl {
namespace {

using test::readFile;
using test::TempDir;

// A false error code is success, so an empty path counts as nothing to do, not as a failure.
TEST(AppendToFile, EmptyPathDoesNothing) { EXPECT_FALSE(AppendToFile("report", "")); }

TEST(AppendToFile, AddsTheRecordByteForByteAfterWhatIsThere) {
  // The strings holding a zero byte are given with their lengths, 7 bytes before and 14 after,
  // since a plain literal would end at the zero.
  const struct {
    const char* name;
    std::optional<std::string> before;  // nothing: the file is missing
    std::vector<std::string> records;
    std::string after;
  } cases[] = {
      {"missing file is created", std::nullopt, {"report\n"}, "report\n"},
      {"existing bytes stay", std::string("old\r\n\0\xFF", 7), {"report\n"}, std::string("old\r\n\0\xFFreport\n", 14)},
      {"records in call order", std::nullopt, {"report\n", "-----\n"}, "report\n-----\n"},
      {"nothing added after a record", std::nullopt, {"line"}, "line"},
      {"no carriage return added", "", {"a\r\nb\n"}, "a\r\nb\n"},
      {"empty record", "x", {""}, "x"},
  };
  for (const auto& c : cases) {
    // A new folder for each case, so that a case without earlier content really starts with no
    // log.
    TempDir dir;
    const std::string path = c.before ? dir.write("log.txt", *c.before) : dir.file("log.txt");
    for (const auto& record : c.records) {
      const std::error_code error = AppendToFile(record, path);
      EXPECT_FALSE(error) << c.name << ": " << error.message();
    }
    EXPECT_EQ(readFile(path), c.after) << c.name;
  }
}

// A record of several pieces, so that an append can end between them.
std::string largeRecord(char fill) { return std::string(3 * kAppendPiece + 123, fill); }

// The overload with an error code does not throw; a path that cannot be examined counts as
// missing.
bool exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

TEST(AppendToFile, AStopBetweenPiecesCutsTheRecordBack) {
  TempDir dir;
  const std::string before = "whole old record\n";
  const std::string path = dir.write("log.txt", before);
  int asked = 0;
  // The record makes four pieces, three full and one of 123 bytes. The callback answers true at
  // its third call, before the third piece, so two pieces are already in the log and have to be
  // cut away.
  const std::error_code error = AppendToFile(largeRecord('x'), path, [&] { return ++asked == 3; });
  EXPECT_EQ(error, std::errc::operation_canceled) << error.message();
  EXPECT_EQ(asked, 3) << "the stop is asked before each piece";
  EXPECT_EQ(readFile(path), before);
  EXPECT_FALSE(exists(pendingAppendPath(path))) << "a record cut back needs no note";
}

// A note that does not describe a torn tail of this very file leaves the
// file as it is: whatever is there was not left by the append it speaks of.
TEST(AppendToFile, ANoteThatDoesNotFitTheFileTouchesNothing) {
  TempDir dir;
  const std::string log = "entry one\nentry two\n";
  // The note's fields are the file's device and inode, the log's length before the append, and the
  // record's length. A tail is torn when the file ends strictly between from and from + bytes.
  const auto note = [](const FileState& st, long long from, long long bytes) {
    return "trawlmark append 1 " + std::to_string(st.device) + " " + std::to_string(st.inode) + " " +
           std::to_string(from) + " " + std::to_string(bytes) + "\n";
  };
  // The log is 20 bytes long. From 10 with 10 bytes ends exactly at 20, so that record is whole;
  // from 20 means nothing was added; from 30 lies past the end.
  const struct {
    const char* name;
    std::function<std::string(const FileState&)> note;
  } cases[] = {
      {"the record it names is whole", [&](const FileState& st) { return note(st, 10, 10); }},
      {"the file ends where it was", [&](const FileState& st) { return note(st, 20, 10); }},
      {"the file was shortened since", [&](const FileState& st) { return note(st, 30, 10); }},
      {"another file (the log replaced)",
       [&](const FileState& st) {
         // From 10 with 100 bytes would fit a torn tail of this 20-byte log, so the inode alone
         // has to keep entry two from being cut off.
         FileState other = st;
         other.inode += 1;
         return note(other, 10, 100);
       }},
      {"a torn note", [&](const FileState& st) { return note(st, 10, 100).substr(0, 25); }},
      {"text after the note", [&](const FileState& st) { return note(st, 10, 100) + "more"; }},
      {"not a note", [](const FileState&) { return std::string("10 100\n"); }},
  };
  for (const auto& c : cases) {
    const std::string path = dir.write("log.txt", log);
    FileState st;
    std::error_code error;
    // Opened for its state: the note must carry the device and inode of the log as it is in this
    // pass.
    ASSERT_TRUE(openRegularFile(path, OpenFor::Reading, error, &st)) << error.message();
    dir.write("log.txt.pending", c.note(st));
    ASSERT_EQ(pendingAppendPath(path), dir.file("log.txt.pending"));
    EXPECT_FALSE(AppendToFile("next\n", path)) << c.name;
    EXPECT_EQ(readFile(path), log + "next\n") << c.name;
    EXPECT_FALSE(exists(pendingAppendPath(path))) << c.name;
  }
}

// A failed append whose cut-back fails too keeps its note, so that the next
// append cuts the torn tail back; the file system is made to fail through
// the file layer's table of operations, for one call each.
TEST(AppendToFile, ACutBackThatFailsKeepsTheNoteAndTheNextAppendMends) {
  TempDir dir;
  const std::string before = "whole old record\n";
  const std::string path = dir.write("log.txt", before);
  // Static, because the replacement operations below capture nothing and can still reach these
  // two. The count is set separately, as a static's initializer runs once even if the test is
  // repeated in one process.
  static FileOps original;
  original = fileOps();
  static int writes;
  writes = 0;
  // The third write, which is the record's second piece, fails and puts the real operation back,
  // so one full piece stays behind as the torn tail.
  fileOps().writeSome = [](FileHandle file, const char* data, std::size_t size, std::error_code& error) -> long {
    if (++writes < 3) return original.writeSome(file, data, size, error);  // the note, the first piece
    error = std::make_error_code(std::errc::no_space_on_device);
    fileOps().writeSome = original.writeSome;
    return -1;
  };
  fileOps().cut = [](FileHandle, std::int64_t) {
    fileOps().cut = original.cut;
    return std::make_error_code(std::errc::io_error);
  };
  const std::error_code error = AppendToFile(largeRecord('t'), path);
  // The table is copied before it is restored: a replacement still in the copy was never called.
  // Restoring comes ahead of the checks so that later appends use the real operations.
  const FileOps left = fileOps();
  fileOps() = original;
  EXPECT_EQ(error, std::errc::no_space_on_device) << error.message();
  EXPECT_EQ(left.writeSome, original.writeSome) << "the failing write was not asked for";
  EXPECT_EQ(left.cut, original.cut) << "the failing cut-back was not asked for";
  EXPECT_TRUE(readFile(path) == before + std::string(kAppendPiece, 't')) << "the torn tail is not there";
  EXPECT_TRUE(exists(pendingAppendPath(path))) << "the note went with the tail still there";

  // With the real operations back, this append finds the note, cuts the torn piece off and then
  // adds its own record.
  EXPECT_FALSE(AppendToFile("next\n", path));
  EXPECT_EQ(readFile(path), before + "next\n");
  EXPECT_FALSE(exists(pendingAppendPath(path)));
}

}  // namespace
}  // namespace trawl
