// Every way the log can refuse an entry, through the report stage of a real
// run: the user gets a box with the path and the reason, the report is still
// shown, and the log keeps exactly the bytes it had (or gains exactly one
// whole entry). Then many logged runs of several programs at once.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <thread>

#include "search/logqueue.h"
#include "support/boxactions.h"
#include "support/runsupport.h"
#include "support/tempdir.h"

namespace trawl::test {
namespace {

constexpr const char* kNeedle = "key";
constexpr std::size_t kPage = 4096;

// What the log's place holds before the run and must still hold after it.
struct Before {
  std::string logPath;
  std::string bytes;  // a regular file's content; empty for anything else
  bool regular = true;
  std::string skip = {};  // the row cannot run here, and why
};

struct LogCase {
  const char* kind;
  std::function<Before(const TempDir& state)> make;
  std::string reason;  // empty: the entry is appended
  enum { InProcess, Unprivileged, FileSizeLimit } where = InProcess;
};

void PrintTo(const LogCase& c, std::ostream* os) { *os << c.kind; }

// Whole old entries of some earlier run, a few pages of them.
std::string oldEntries(std::size_t atLeast) {
  std::string bytes;
  while (bytes.size() < atLeast) bytes += logEntry("old", {"/somewhere/else.txt"});
  return bytes;
}

Before regularLog(const TempDir& state, std::string bytes, mode_t mode = 0644) {
  const std::string path = state.write("trawlmrk.log", bytes);
  ::chmod(path.c_str(), mode);
  return {path, std::move(bytes)};
}

// Held by the FIFO row while its run goes on.
int fifoReader = -1;

// A 64 KiB tmpfs with exactly one page left and a log that fills its last
// page, so the entry (longer than a page) is written in part and must be cut
// back.
std::string mountedTmpfs;

Before skipRow(std::string why) { return {"", "", false, std::move(why)}; }

Before fullTmpfs(const TempDir& state) {
  if (::geteuid() != 0) return skipRow("mounting a small tmpfs needs root");
  const std::string mountPoint = state.mkdir("small");
  if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
    return skipRow(std::string("cannot mount a tmpfs here: ") + std::strerror(errno));
  mountedTmpfs = mountPoint;
  const std::string old = oldEntries(kPage).substr(0, kPage);
  const std::string log = mountPoint + "/trawlmrk.log";
  const std::string filler = mountPoint + "/filler";
  {
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool ok = fd >= 0 && ::write(fd, old.data(), old.size()) == static_cast<ssize_t>(old.size());
    if (fd >= 0) ::close(fd);
    if (!ok) return skipRow("cannot write the tmpfs log");
  }
  const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const std::string page(kPage, 'f');
  std::int64_t filled = 0;
  while (fd >= 0 && ::write(fd, page.data(), page.size()) == static_cast<ssize_t>(page.size())) filled += kPage;
  const bool ok = fd >= 0 && filled >= static_cast<std::int64_t>(kPage) && ::ftruncate(fd, filled - kPage) == 0;
  if (fd >= 0) ::close(fd);
  if (!ok) return skipRow("cannot fill the tmpfs");
  return {log, old};
}

// Just under 2^31 bytes, mostly a hole, so that the entry crosses the mark.
constexpr std::int64_t kBigLog = (std::int64_t{1} << 31) - 7;
constexpr std::string_view kBigLogTail = "tail\n";

const LogCase kCases[] = {
    {"ReadOnlyLog", [](const TempDir& s) { openToOthers(s.path()); return regularLog(s, oldEntries(1), 0444); },
     "Permission denied", LogCase::Unprivileged},
    {"ReadOnlyStateFolderWithoutALog",
     [](const TempDir& s) {
       openToOthers(s.path());
       const std::string folder = s.mkdir("Marlowfen");
       ::chmod(folder.c_str(), 0555);
       return Before{folder + "/trawlmrk.log", "", false};
     },
     "Permission denied", LogCase::Unprivileged},
    {"MissingStateFolderIsCreated",
     [](const TempDir& s) { return Before{s.file("state/Marlowfen/trawlmrk.log"), "", true}; }, ""},
    {"FileWhereTheStateFolderShouldBe",
     [](const TempDir& s) { return Before{s.write("Marlowfen", "not a folder") + "/trawlmrk.log", "", false}; },
     "Not a directory"},
    {"FolderInTheLogsPlace", [](const TempDir& s) { return Before{s.mkdir("trawlmrk.log"), "", false}; },
     "Is a directory"},
    {"FifoWithoutAReaderInTheLogsPlace", [](const TempDir& s) { return Before{s.mkfifo("trawlmrk.log"), "", false}; },
     "No such device or address"},
    {"FifoWithAReaderInTheLogsPlace",
     [](const TempDir& s) {
       const std::string path = s.mkfifo("trawlmrk.log");
       fifoReader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
       return Before{path, "", false};
     },
     "not a regular file"},
    {"LinkToDevFull", [](const TempDir& s) { return Before{s.symlink("/dev/full", "trawlmrk.log"), "", false}; },
     "not a regular file"},
    {"FullSmallTmpfs", fullTmpfs, "No space left on device"},
    {"FileSizeLimit", [](const TempDir& s) { return regularLog(s, oldEntries(1)); }, "File too large",
     LogCase::FileSizeLimit},
    {"LogJustUnder2GiBGrowsPastIt",
     [](const TempDir& s) {
       const std::string path = s.file("trawlmrk.log");
       writeSparse(path, kBigLog, kBigLogTail);
       return Before{path, "", true};
     },
     ""},
};

class LogFault : public ::testing::TestWithParam<LogCase> {
 protected:
  TempDir state;
  TempDir searched;
  std::vector<std::string> names;

  // Long matching names, so that the entry is longer than a page.
  void SetUp() override {
    openToOthers(searched.path());
    for (int i = 0; i < 30; ++i) {
      names.push_back(std::string(150, 'n') + std::to_string(100 + i) + ".txt");
      searched.write(names.back(), "key");
    }
  }

  void TearDown() override {
    if (fifoReader >= 0) ::close(fifoReader);
    fifoReader = -1;
    if (!mountedTmpfs.empty()) ::umount2(mountedTmpfs.c_str(), MNT_DETACH);
    mountedTmpfs.clear();
  }

  std::vector<std::string> found() const {
    std::vector<std::string> paths;
    for (const auto& n : names) paths.push_back(searched.file(n));
    return paths;
  }
};

TEST_P(LogFault, IsReportedAndTheLogKeepsItsBytes) {
  const LogCase& c = GetParam();
  const Before before = c.make(state);
  if (!before.skip.empty()) GTEST_SKIP() << before.skip;
  const std::string entry = logEntry(kNeedle, found());
  ASSERT_GT(entry.size(), kPage);

  const auto run = [&] {
    if (c.where == LogCase::FileSizeLimit) {
      const rlimit limit{static_cast<rlim_t>(before.bytes.size() + 100), RLIM_INFINITY};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("setrlimit failed\n");
    }
    RecordingWindow window;
    window.folder = searched.path();
    window.files = names;
    window.search = kNeedle;
    window.logKept = true;
    SearchRun searchRun(window, fixedTimeOptions(before.logPath));
    const bool ended = runToEnd(searchRun, window);
    // The transcript goes back through a file too.
    const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &none);
    return ended ? window.transcript : window.transcript + "(the run did not end)\n";
  };
  std::optional<std::string> transcript;
  if (c.where == LogCase::InProcess)
    transcript = run();
  else
    transcript = textFromChild(run, c.where == LogCase::Unprivileged);
  if (!transcript) GTEST_SKIP() << "cannot become user nobody here, so permissions cannot be checked as root";

  const std::string box =
      c.reason.empty() ? ""
                       : "box log failed " + before.logPath + ": " + c.reason + " [" + names.back() + " | 0 of 3]\n";
  EXPECT_EQ(*transcript, reportLine(kNeedle, found()) + box);

  if (c.kind == std::string_view("LogJustUnder2GiBGrowsPastIt")) {
    EXPECT_EQ(fileSize(before.logPath), kBigLog + static_cast<std::int64_t>(entry.size()));
    EXPECT_EQ(readAt(before.logPath, kBigLog - 5, entry.size() + 10), std::string(kBigLogTail) + entry);
  } else if (before.regular) {
    EXPECT_EQ(readFile(before.logPath), before.bytes + (c.reason.empty() ? entry : ""));
  } else {
    struct stat st;
    EXPECT_TRUE(::stat(before.logPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) << "a log appeared";
  }
  if (fifoReader >= 0) {
    char byte;
    EXPECT_LT(::read(fifoReader, &byte, 1), 1) << "the FIFO received bytes";
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, LogFault, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.kind); });

// The log locked by another program until the holder goes.
std::unique_ptr<HeldByChild> lockedElsewhere(const std::string& log) {
  return std::make_unique<HeldByChild>([&] {
    const int fd = ::open(log.c_str(), O_RDONLY | O_CLOEXEC);
    return fd >= 0 && ::flock(fd, LOCK_EX) == 0;
  });
}

// A logged run over the one file a.txt of `searched`.
void logOneFile(RecordingWindow& window, const TempDir& searched) {
  window.folder = searched.path();
  window.files = {"a.txt"};
  window.logKept = true;
}

// A log that does not answer (here: locked by another program for longer
// than the run waits) is named in a box after the report, which is shown at
// once; the append goes on, and its failure is told when it ends. A Stop or
// a Pause inside the box has no run left to end and changes nothing; the
// window closing there takes the late outcome's box with it.
TEST(LogNotResponding, IsToldAfterTheReportAndTheLateOutcomeFollows) {
  for (const BoxAction& c : kBoxActions) {
    SCOPED_TRACE(c.name);
    TempDir state, searched;
    searched.write("a.txt", "key");
    const std::string log = state.write("trawlmrk.log", "");
    auto holder = lockedElsewhere(log);
    RecordingWindow window;
    window.search = kNeedle;
    logOneFile(window, searched);
    RunOptions options = fixedTimeOptions(log);
    options.logPatience = std::chrono::milliseconds(50);  // well within the append's own wait for the lock
    auto run = std::make_unique<SearchRun>(window, options);
    bool inBox = false;
    window.onBox = [&] {
      if (inBox) return;
      inBox = true;
      c.inBox(run);
    };
    run->start();
    const std::string shown = reportLine(kNeedle, {searched.file("a.txt")});
    const std::string notResponding = "box log not responding " + log + " [a.txt | 0 of 3]\n";
    const std::string paused = c.kind == BoxAction::Kind::Pause ? "box paused [a.txt | 0 of 3]\n" : "";
    ASSERT_TRUE(window.runUntil([&] { return window.transcript.size() >= (shown + notResponding + paused).size(); },
                                kRunBound))
        << window.transcript;
    EXPECT_EQ(window.transcript, shown + notResponding + paused);
    if (c.kind == BoxAction::Kind::CloseWindow) {
      EXPECT_EQ(run, nullptr);
      holder.reset();  // the entry, no longer anyone's to tell, may land or not; no box says either
      window.runUntil([] { return false; }, std::chrono::milliseconds(100));  // what is still queued comes to nothing
      EXPECT_EQ(window.transcript, shown + notResponding);
      continue;
    }
    ASSERT_TRUE(window.runUntil([&] { return window.transcript.find("log failed") != std::string::npos; }, kRunBound));
    EXPECT_EQ(window.transcript, shown + notResponding + paused + "box log failed " + log +
                                     ": locked by another program [a.txt | 0 of 3]\n");
    EXPECT_EQ(readFile(log), "");
  }
}

// Logged runs over a.txt while another program holds the log's lock, until
// `holder` goes.
class QueuedLog : public ::testing::Test {
 protected:
  void SetUp() override {
    searched.write("a.txt", "key");
    logOneFile(window, searched);
  }

  TempDir state, searched;
  const std::string log = state.write("trawlmrk.log", "");
  std::unique_ptr<HeldByChild> holder = lockedElsewhere(log);
  RecordingWindow window;
};

// A second run completed while the first one's entry is still waiting for
// the log (locked by another program for a moment) shows its report at
// once and queues its entry behind the first, never beside it.
TEST_F(QueuedLog, ASecondRunQueuesItsEntryBehindThePendingOne) {
  SearchRun run(window, fixedTimeOptions(log));
  const std::vector<std::string> needles = {"key", "absent"};
  std::string shown, entries;
  for (const std::string& needle : needles) {
    window.search = needle;
    run.start();
    ASSERT_TRUE(window.runUntil([&] { return !run.running(); }, kRunBound));
    const std::vector<std::string> found = needle == "key" ? std::vector<std::string>{searched.file("a.txt")}
                                                           : std::vector<std::string>{};
    shown += reportLine(needle, found);
    entries += logEntry(needle, found);
    EXPECT_EQ(window.transcript, shown) << "the report waits for the log";
  }
  EXPECT_TRUE(run.logAwaited());
  EXPECT_EQ(readFile(log), "") << "an entry went in beside the lock";
  holder.reset();  // well within the append's wait for the lock
  ASSERT_TRUE(window.runUntil([&] { return !run.logAwaited(); }, kRunBound));
  EXPECT_EQ(window.transcript, shown);
  EXPECT_EQ(readFile(log), entries);
}

// One stall, one word: the entry queued behind a stalled one gets no box of
// its own while the stall told is unanswered, and both land once the log
// answers.
TEST_F(QueuedLog, AStallIsToldOnceHoweverManyEntriesWaitBehindIt) {
  RunOptions options = fixedTimeOptions(log);
  options.logPatience = std::chrono::milliseconds(50);  // well within the append's own wait for the lock
  SearchRun run(window, options);
  const std::string stalled = "box log not responding " + log + " [a.txt | 0 of 3]\n";
  const std::string shown = reportLine(kNeedle, {searched.file("a.txt")});
  window.search = kNeedle;
  ASSERT_TRUE(runToEnd(run, window));
  EXPECT_EQ(window.transcript, shown + stalled);
  window.search = kNeedle;
  ASSERT_TRUE(runToEnd(run, window));
  window.runUntil([] { return false; }, std::chrono::milliseconds(200));  // past the second entry's patience
  EXPECT_EQ(window.transcript, shown + stalled + shown);
  holder.reset();
  const std::string entry = logEntry(kNeedle, {searched.file("a.txt")});
  ASSERT_TRUE(window.runUntil([&] { return readFile(log).size() == 2 * entry.size(); }, kRunBound));
  EXPECT_EQ(readFile(log), entry + entry);
  window.runUntil([] { return false; }, std::chrono::milliseconds(50));
  EXPECT_EQ(window.transcript, shown + stalled + shown) << "a written entry is told nothing";
}

// The program's end settles the queue within its bounds: what can finish
// does, the entry under way is cut back at the deadline (here: still
// waiting for the lock), what waits behind it is dropped, and an append
// that does not answer in time is left to its note.
TEST(LogQueueing, SettlingAtTheEndFinishesOrCutsBackWithinItsBounds) {
  using namespace std::chrono_literals;
  const struct {
    const char* name;
    int entries;
    std::chrono::milliseconds lockHeld;  // 0: not locked
    std::chrono::milliseconds finishWithin, giveUpAfter;
    std::vector<LogFate> fates;
    bool logged;
  } cases[] = {
      {"nothing pending", 0, 0ms, 1s, 2s, {}, false},
      {"both finish in time", 2, 100ms, 5s, 10s, {LogFate::Written, LogFate::Written}, true},
      {"cut back at the deadline", 2, 300ms, 0ms, 10s, {LogFate::CutBack, LogFate::NotWritten}, false},
      {"no answer in time", 2, 800ms, 0ms, 100ms, {LogFate::Writing, LogFate::Queued}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir state;
    const std::string log = state.write("trawlmrk.log", "old\n");
    std::unique_ptr<HeldByChild> holder = c.lockHeld > 0ms ? lockedElsewhere(log) : nullptr;
    LogQueue queue;
    for (int i = 0; i < c.entries; ++i) {
      const auto ticket = queue.append("entry " + std::to_string(i) + "\n", log);
      // The first is under way (waiting for the lock) before the end comes.
      for (int wait = 0; i == 0 && wait < 500 && ticket->fate() == LogFate::Queued; ++wait)
        std::this_thread::sleep_for(1ms);
    }
    std::thread letGo([&] {
      std::this_thread::sleep_for(c.lockHeld);
      holder.reset();
    });
    const auto settled = queue.settle(c.finishWithin, c.giveUpAfter);
    std::vector<LogFate> fates;
    for (const auto& ticket : settled) fates.push_back(ticket->fate());
    letGo.join();
    EXPECT_EQ(fates, c.fates);
    // Whatever did not answer in time comes to nothing once it does.
    for (const auto& ticket : settled)
      for (int i = 0; i < 500 && !ticket->answered(); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(readFile(log), c.logged ? "old\nentry 0\nentry 1\n" : "old\n");
  }
}

// Four programs keep logging at once: every entry arrives whole, directly
// followed by its own separator, none lost, none interleaved.
TEST(LogUnderLoad, ConcurrentLoggedRunsLeaveEveryEntryWhole) {
  constexpr int kProcesses = 4, kRuns = 500;
  TempDir searched, state;
  const std::string log = state.file("Marlowfen/trawlmrk.log");
  std::string text;
  for (int p = 0; p < kProcesses; ++p)
    for (int r = 1; r < kRuns; r += 2) text += "id" + std::to_string(p) + "-" + std::to_string(r) + ".\n";
  const std::string file = searched.write("ids.txt", text);
  // Odd runs find their string, even ones do not; each quotes its own.
  const auto needle = [](int p, int r) {
    return "id" + std::to_string(p) + "-" + std::to_string(r) + (r % 2 ? "." : "-absent");
  };

  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    children.push_back(startChild([&, p] {
      ::close(gate[1]);
      char byte;
      if (::read(gate[0], &byte, 1) < 0) return 1;  // all start together, when the gate closes
      for (int r = 0; r < kRuns; ++r) {
        RecordingWindow window;
        window.folder = searched.path();
        window.files = {"ids.txt"};
        window.search = needle(p, r);
        window.logKept = true;
        SearchRun run(window, fixedTimeOptions(log, 1));
        if (!runToEnd(run, window) || window.transcript.find("box") != std::string::npos) return 1;
      }
      return 0;
    }));
  }
  ::close(gate[0]);
  ::close(gate[1]);
  for (pid_t child : children) EXPECT_EQ(waitChild(child), 0);

  const std::string bytes = readFile(log);
  std::map<int, int> nextRun;  // each program's entries in its own order
  std::size_t at = 0;
  int entries = 0, switches = 0, previous = -1;
  const std::string title = "Trawlmark Results for \"id";
  while (at < bytes.size()) {
    ASSERT_EQ(bytes.compare(at, title.size(), title), 0) << "torn entry at byte " << at;
    const int p = bytes[at + title.size()] - '0';
    ASSERT_TRUE(p >= 0 && p < kProcesses) << "at byte " << at;
    const int r = nextRun[p]++;
    const std::string expected = logEntry(needle(p, r), r % 2 ? std::vector<std::string>{file} : std::vector<std::string>{});
    ASSERT_EQ(bytes.compare(at, expected.size(), expected), 0)
        << "entry " << entries << " at byte " << at << " is not program " << p << "'s run " << r;
    at += expected.size();
    ++entries;
    switches += previous >= 0 && p != previous;
    previous = p;
  }
  EXPECT_EQ(entries, kProcesses * kRuns);
  for (int p = 0; p < kProcesses; ++p) EXPECT_EQ(nextRun[p], kRuns);
  std::printf("[ figures  ] %d entries appended by %d programs at once (%d changes of program), %zu bytes, none torn\n",
              entries, kProcesses, switches, bytes.size());
}

}  // namespace
}  // namespace trawl::test
