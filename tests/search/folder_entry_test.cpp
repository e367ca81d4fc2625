// Every kind of entry a searched folder can hold: what the file list shows
// for it, and what a run makes of it when it is listed (or when the list is
// stale and names it anyway). In every row the run ends, tells the user
// about a file it could not read, and goes on to the file after it.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "support/nodes.h"
#include "support/platform.h"
#include "support/runsupport.h"
#include "support/tempdir.h"
#include "util/fileio.h"
#include "util/folderlisting.h"

namespace trawl::test {
namespace {

constexpr std::int64_t kGiB = std::int64_t{1} << 30;
constexpr const char* kNeedle = "key";
constexpr const char* kAfter = "zz-after.txt";  // holds the string; follows every row's entry

// Files a row keeps open while its run goes on.
std::vector<OwnedFd> heldOpen;

enum class Outcome { Found, NotFound, Missing, Unreadable };

struct Entry {
  const char* kind;
  std::string name;  // as the folder holds it
  std::function<void(const TempDir&, const std::string& name)> make;
  bool listed;
  Outcome outcome;
  std::string reason = {};  // the box's reason, for Unreadable
  // Between listing and Start.
  std::function<void(const TempDir&, const std::string& name)> afterListing = {};
  bool unprivileged = false;  // the run happens as another user than root
  bool large = false;         // gigabytes to read, with one thread
  // Why Windows cannot make the entry (its counterparts: windows_files_test.cpp).
  const char* notOnWindows = nullptr;
};

void PrintTo(const Entry& e, std::ostream* os) { *os << e.kind; }

auto content(std::string bytes) {
  return [bytes](const TempDir& dir, const std::string& name) { dir.write(name, bytes); };
}
template <std::size_t N>
auto content(const char (&bytes)[N]) {  // NULs included
  return content(std::string(bytes, N - 1));
}
auto linkTo(std::string target) {
  return [target](const TempDir& dir, const std::string& name) { dir.symlink(target, name); };
}
auto sparse(std::int64_t size, std::string tail) {
  return [size, tail](const TempDir& dir, const std::string& name) { writeSparse(dir.file(name), size, tail); };
}

Entry asNobody(Entry e) {
  e.unprivileged = true;
  return e;
}
Entry large(Entry e) {
  e.large = true;
  return e;
}
Entry notOnWindows(const char* why, Entry e) {
  e.notOnWindows = why;
  return e;
}
constexpr const char* kModeBits = "Windows has no permission bits that an unprivileged child could be refused by";
constexpr const char* kNoFifo = "a Windows folder holds no FIFO and no device";
constexpr const char* kLinks = "a symbolic link needs a privilege on Windows";
constexpr const char* kNames = "a Windows name is UTF-16 and holds no control character";

const Entry kEntries[] = {
    {"EmptyFile", "empty.txt", content(""), true, Outcome::NotFound},
    notOnWindows(kModeBits, asNobody({"NoReadPermission", "secret.txt",
     [](const TempDir& dir, const std::string& name) {
       dir.write(name, "key");
       openToOthers(dir.path());
       ::chmod(dir.file(name).c_str(), 0);
     },
     true, Outcome::Unreadable, "Permission denied"})),
    {"RemovedBetweenListingAndReading", "gone.txt", content("key"), true, Outcome::Missing, "",
     [](const TempDir& dir, const std::string& name) { (void)removeFile(dir.file(name)); }},
    // A writer holds it open with the string in it: reading it would find a
    // match, opening it blocking would hang.
    notOnWindows(kNoFifo, {"FifoWithAWriter", "fifo.txt",
     [](const TempDir& dir, const std::string& name) {
       dir.mkfifo(name);
       heldOpen.push_back(openFifoWithData(dir.file(name), "key"));
     },
     false, Outcome::Unreadable, "not a regular file"}),
    notOnWindows(kNoFifo, {"FifoWithoutAWriter", "lonely.txt",
     [](const TempDir& dir, const std::string& name) { dir.mkfifo(name); },
     false, Outcome::Unreadable, "not a regular file"}),
    notOnWindows(kNoFifo,
                 {"LinkToDevZero", "zero.txt", linkTo("/dev/zero"), false, Outcome::Unreadable, "not a regular file"}),
    notOnWindows(kLinks, {"LinkToAFile", "link.txt",
     [](const TempDir& dir, const std::string& name) {
       dir.mkdir("elsewhere");
       dir.write("elsewhere/target", "the KEY");
       dir.symlink("elsewhere/target", name);
     },
     true, Outcome::Found}),
    notOnWindows(kLinks, {"LinkToAFolder", "dirlink.txt",
     [](const TempDir& dir, const std::string& name) {
       dir.mkdir("folder");
       dir.symlink("folder", name);
     },
     false, Outcome::Unreadable, "not a regular file"}),
    notOnWindows(kLinks, {"LinkToItself", "loop.txt", linkTo("loop.txt"), false, Outcome::Unreadable,
                          "Too many levels of symbolic links"}),
    notOnWindows(kLinks, {"DanglingLink", "dangling.txt", linkTo("nowhere.txt"), false, Outcome::Missing}),
    {"FolderNamedTxt", "x.txt", [](const TempDir& dir, const std::string& name) { dir.mkdir(name); }, false,
     Outcome::Unreadable, "not a regular file"},
    {"NameWithASpace", "a b.txt", content("key"), true, Outcome::Found},
    {"NameWithALeadingDash", "-n.txt", content("key"), true, Outcome::Found},
    notOnWindows(kNames, {"NameWithANewline", "new\nline.txt", content("key"), true, Outcome::Found}),
    notOnWindows(kNames, {"NameNotValidUtf8", "caf\xE9\xFF.txt", content("key"), true, Outcome::Found}),
    {"UpperCaseExtension", "LOUD.TXT", content("KEY"), true, Outcome::Found},
    {"NulBytesInTheContent", "nulbytes.txt", content("\0\0k\0ey\0K\0E\0Y\0kEy\0"), true, Outcome::Found},
    {"NulInsideTheStringIsNoMatch", "nulbytes2.txt", content("k\0ey ke\0y"), true, Outcome::NotFound},
    large({"Sparse2GiBPlusOneWithTheStringAtTheEnd", "sparse.txt", sparse(2 * kGiB + 1, "KeY"), true, Outcome::Found}),
    large({"OneGiBWithoutALineBreak", "oneline.txt", sparse(kGiB, "xkey"), true, Outcome::Found}),
};

class FolderEntry : public ::testing::TestWithParam<Entry> {
 protected:
  TempDir dir;

  void TearDown() override {
    heldOpen.clear();
  }
};

TEST_P(FolderEntry, IsListedAsAFileListWouldAndTheRunGoesOn) {
  const Entry& e = GetParam();
  if (kWindows && e.notOnWindows) GTEST_SKIP() << e.notOnWindows;
  if (e.large && threadSanitized())
    GTEST_SKIP() << "one thread reading gigabytes: nothing for ThreadSanitizer to see, at a tenth of the speed";
  e.make(dir, e.name);
  dir.write(kAfter, "a key");

  const std::vector<std::string> listing = listTextFiles(dir.path());
  const std::vector<std::string> expectedListing =
      e.listed ? std::vector<std::string>{e.name, kAfter} : std::vector<std::string>{kAfter};
  EXPECT_EQ(listing, expectedListing);
  if (e.afterListing) e.afterListing(dir, e.name);

  // A stale list may name what the folder no longer lists: the run gets the
  // entry either way.
  const std::vector<std::string> files{e.name, kAfter};
  const auto run = [&] {
    RecordingWindow window;
    window.folder = dir.path();
    window.files = files;
    window.search = "KEY";
    SearchRun searchRun(window, fixedTimeOptions());
    if (!runToEnd(searchRun, window)) return window.transcript + "(the run did not end)\n";
    return window.transcript;
  };
  std::optional<std::string> transcript;
  if (e.unprivileged)
    transcript = textFromChild(run, true);
  else
    transcript = run();
  if (!transcript) GTEST_SKIP() << "cannot become user nobody here, so permissions cannot be checked as root";

  const std::string path = dir.file(e.name);
  const std::string after = dir.file(kAfter);
  const std::string box = " [" + e.name + " | 0 of 0]\n";
  std::string expected;
  switch (e.outcome) {
    case Outcome::Found: expected = reportLine(kNeedle, {path, after}); break;
    case Outcome::NotFound: expected = reportLine(kNeedle, {after}); break;
    case Outcome::Missing: expected = "box missing " + path + box + reportLine(kNeedle, {after}); break;
    case Outcome::Unreadable:
      expected = "box unreadable " + path + ": " + e.reason + box + reportLine(kNeedle, {after});
      break;
  }
  EXPECT_EQ(*transcript, expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, FolderEntry, ::testing::ValuesIn(kEntries),
                         [](const auto& info) { return std::string(info.param.kind); });

// Files that change while they are read. Whatever the timing, the run ends,
// shows no box, and its report and labels agree with the file as it was
// when opened: bytes added later are not read, a file cut short ends where
// its data ends.
class ChangingFile : public ::testing::Test {
 protected:
  TempDir dir;
  RecordingWindow window;

  void SetUp() override {
    dir.write("a.txt", "key");
    window.folder = dir.path();
    window.search = kNeedle;
  }

  std::int64_t label(const std::string& text) const { return std::stoll(text); }
};

TEST_F(ChangingFile, GrowingWhileReadIsReadToItsLengthAtOpening) {
  constexpr std::int64_t kStart = 256 << 20;
  constexpr std::int64_t kBlock = 4096, kKeyAt = 100, kMostAppended = 64 << 20;
  const std::string path = dir.file("grow.txt");
  writeSparse(path, kStart, "x");
  window.files = {"a.txt", "grow.txt"};

  std::atomic<bool> stop{false};
  std::thread appender([&] {
    std::string block(kBlock, '.');
    block.replace(kKeyAt, 3, "key");
    std::error_code error;
    const OwnedFd file = openRegularFile(path, OpenFor::Appending, error);
    for (std::int64_t added = 0; file && !stop.load() && added < kMostAppended; added += kBlock)
      if (writeAll(file.get(), block.data(), block.size())) break;
  });
  SearchRun run(window, fixedTimeOptions({}, 1));
  const bool ended = runToEnd(run, window);
  stop = true;
  appender.join();
  ASSERT_TRUE(ended) << window.transcript;

  ASSERT_EQ(window.currentFile, "grow.txt");
  const std::int64_t length = label(window.length);
  EXPECT_GE(length, kStart);
  EXPECT_LE(length, fileSize(path));
  EXPECT_EQ((length - kStart) % kBlock, 0);  // appends are whole writes
  if (length > kStart) {                     // opened after the first append
    EXPECT_EQ(label(window.position), kStart + kKeyAt);
    EXPECT_EQ(window.transcript, reportLine(kNeedle, {dir.file("a.txt"), path}));
  } else {
    EXPECT_EQ(label(window.position), kStart);
    EXPECT_EQ(window.transcript, reportLine(kNeedle, {dir.file("a.txt")}));
  }
}

TEST_F(ChangingFile, TruncatedWhileReadEndsWhereItsDataEnds) {
  constexpr std::int64_t kCutTo = 1 << 20;
  const std::string path = dir.file("cut.txt");
  writeSparse(path, kGiB, "key");
  window.files = {"a.txt", "cut.txt"};

  SearchRun run(window, fixedTimeOptions({}, 1));
  run.start();
  // Cut it as soon as the labels show it being read.
  ASSERT_TRUE(window.runUntil([&] { return window.currentFile == "cut.txt" || !run.running(); }, kRunBound));
  std::error_code error;
  const OwnedFd file = openRegularFile(path, OpenFor::Appending, error);
  ASSERT_TRUE(file) << error.message();
  ASSERT_FALSE(cutFile(file.get(), kCutTo));
  ASSERT_TRUE(window.runUntil([&] { return !run.running(); }, kRunBound)) << window.transcript;

  ASSERT_EQ(window.currentFile, "cut.txt");
  const std::int64_t length = label(window.length);
  if (length == kGiB) {  // read to its end before the cut
    EXPECT_EQ(window.transcript, reportLine(kNeedle, {dir.file("a.txt"), path}));
  } else {
    EXPECT_GE(length, kCutTo);
    EXPECT_LT(length, kGiB);
    EXPECT_EQ(window.position, window.length);
    EXPECT_EQ(window.transcript, reportLine(kNeedle, {dir.file("a.txt")}));
  }
}

// The log lies in the searched folder and is itself a listed file: each
// logged run searches the entries before its own (they quote the string,
// so they match) and adds exactly one.
TEST_F(ChangingFile, LogInTheSearchedFolderGrowsByOneEntryPerRun) {
  const std::string log = dir.file("trawlmark-log.txt");
  window.logKept = true;
  SearchRun run(window, fixedTimeOptions(log));
  std::string expectedLog;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    window.transcript.clear();
    window.files = listTextFiles(dir.path());
    ASSERT_TRUE(runToEnd(run, window)) << window.transcript;
    std::vector<std::string> found{dir.file("a.txt")};
    if (i > 0) found.push_back(log);
    EXPECT_EQ(window.transcript, reportLine(kNeedle, found));
    expectedLog += logEntry(kNeedle, found);
    EXPECT_EQ(readFile(log), expectedLog);
  }
}

}  // namespace
}  // namespace trawl::test
