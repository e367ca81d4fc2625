// A logged run whose log cannot take its entry, in every way the log's place
// can refuse it, and a log that does not answer: each is told in a box after
// the report, and the log keeps its bytes.

#include <gtest/gtest.h>

#include <thread>

#include "log_fault_rows.h"
#include "search/logqueue.h"
#include "support/boxactions.h"
#include "support/platform.h"
#include "support/runsupport.h"
#include "support/tempdir.h"
#include "util/fileio.h"

namespace trawl::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kNeedle = kLogNeedle;

// Just under 2^31 bytes, mostly a hole, so that the entry crosses the mark.
constexpr std::int64_t kBigLog = (std::int64_t{1} << 31) - 7;

const LogCase kCases[] = {
    {"MissingStateFolderIsCreated",
     [](const TempDir& s) {
       return Before{s.file(std::string("state") + kSeparator + "Marlowfen" + kSeparator + "trawlmrk.log"), "", true};
     },
     ""},
    {"FileWhereTheStateFolderShouldBe",
     [](const TempDir& s) {
       return Before{s.write("Marlowfen", "not a folder") + kSeparator + "trawlmrk.log", "", false};
     },
     "Not a directory"},
    // Windows opens no folder as a file at all.
    {"FolderInTheLogsPlace", [](const TempDir& s) { return Before{s.mkdir("trawlmrk.log"), "", false}; },
     kWindows ? "not a regular file" : "Is a directory"},
    {"LogJustUnder2GiBGrowsPastIt",
     [](const TempDir& s) {
       const std::string path = s.file("trawlmrk.log");
       writeSparse(path, kBigLog, kBigLogTail);
       return Before{path, "", true};
     },
     "", {}, {}, kBigLog},
};

TEST_P(LogFault, IsReportedAndTheLogKeepsItsBytes) { check(); }

INSTANTIATE_TEST_SUITE_P(Rows, LogFault, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.kind); });

// The log locked by another program until the holder goes: a second open of
// it that holds the append's lock, which belongs to the open file, not to
// the process, so that the append is refused as by another program.
std::unique_ptr<OwnedFd> lockedElsewhere(const std::string& log) {
  std::error_code error;
  auto holder = std::make_unique<OwnedFd>(openRegularFile(log, OpenFor::Reading, error));
  if (!*holder || (error = lockWithin(holder->get(), 0ms))) throw std::system_error(error, "lock " + log);
  return holder;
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
  std::unique_ptr<OwnedFd> holder = lockedElsewhere(log);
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
    std::unique_ptr<OwnedFd> holder = c.lockHeld > 0ms ? lockedElsewhere(log) : nullptr;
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

}  // namespace
}  // namespace trawl::test
