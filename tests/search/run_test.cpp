// Whole runs through the headless window: what the user would see, as one
// transcript per run, plus the labels and the log it leaves behind.

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "search/report.h"
#include "search/searchrun.h"
#include "support/boxactions.h"
#include "support/platform.h"
#include "support/recordingwindow.h"
#include "support/runsupport.h"
#include "support/tempdir.h"

namespace trawl {
namespace {

using namespace std::chrono_literals;
using test::RecordingWindow;
using test::TempDir;

class RunTest : public ::testing::Test {
 protected:
  TempDir dir;
  TempDir state;
  RecordingWindow window;
  std::string logPath = state.file(std::string("Marlowfen") + test::kSeparator + "trawlmrk.log");
  // A folder in the log's place: Windows opens no folder as a file at all.
  const std::string folderInTheLogsPlace = test::kWindows ? "not a regular file" : "Is a directory";

  RunOptions options(unsigned workers = 0) { return test::fixedTimeOptions(logPath, workers); }

  // An empty folder argument stands for the fixture's own dir. The names go into the window
  // unchecked, which lets a test list files that do not exist.
  void list(std::vector<std::string> names, std::string folder = {}) {
    window.folder = folder.empty() ? dir.path() : folder;
    window.files = std::move(names);
  }

  // ASSERT_TRUE returns from this helper alone, so after a failure the calling test still goes on
  // to its own checks. Where going on would mislead, as in the loops over cases, the tests assert
  // on test::runToEnd directly.
  void runToEnd(SearchRun& run) { ASSERT_TRUE(test::runToEnd(run, window)) << window.transcript; }

  // The report line for the string the box now shows.
  std::string report(const std::vector<std::string>& paths) const { return test::reportLine(window.search, paths); }
};

// The window's events are not run here: the box must be shown, and the run refused, before start()
// returns.
TEST_F(RunTest, EmptySearchStringIsReportedAndChangesNothing) {
  list({dir.write("a.txt", "abc")});
  SearchRun run(window, options());
  run.start();
  EXPECT_FALSE(run.running());
  EXPECT_EQ(window.transcript, "box empty search string [ | 0 of 0]\n");
  EXPECT_EQ(window.labels(), " | 0 of 0");
}

// The expected report is built from window.search after the run, so it carries the lowercased
// string that the run wrote back into the box.
TEST_F(RunTest, StartLowercasesTheBoxAndFindsAnyLetterCase) {
  dir.write("a.txt", "The RAVENSCROFT papers");
  dir.write("b.txt", "nothing here");
  dir.write("c.txt", "ravenScroft\r\n");
  list({"a.txt", "b.txt", "c.txt"});
  window.search = "RavensCroft";
  SearchRun run(window, options());
  runToEnd(run);
  EXPECT_EQ(window.search, "ravenscroft");
  EXPECT_EQ(window.transcript, report({dir.file("a.txt"), dir.file("c.txt")}));
}

// The labels get values that no scan of an empty list could produce, so finding them afterwards
// shows that the run did not touch them.
TEST_F(RunTest, FolderWithoutTextFilesGivesTheNotFoundReportAndKeepsTheLabels) {
  list({});
  window.search = "x";
  window.currentFile = "before.txt";
  window.position = "7";
  window.length = "9";
  SearchRun run(window, options());
  runToEnd(run);
  EXPECT_EQ(window.transcript, report({}));
  EXPECT_EQ(window.labels(), "before.txt | 7 of 9");
}

// The position label is the last position scanned without a match, the length
// label the length of the last file, exactly as a one-by-one scan leaves them.
TEST_F(RunTest, LabelsEndAsASequentialScanLeavesThem) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    const char* labels;
    std::vector<std::string> found;
  };
  // In the second row a.txt has 7 bytes and no match, which leaves the position at 7. The match in
  // b.txt is at offset 0, with no bytes before it to show, so 7 stays beside b.txt's length of 12.
  // In the third row three bytes precede the match, hence 3 of 6.
  const std::vector<Case> cases = {
      {"last file has no match", {{"a.txt", "key"}, {"b.txt", "0123456789"}}, "b.txt | 10 of 10", {"a.txt"}},
      {"match at the first byte keeps the position", {{"a.txt", "0123456"}, {"b.txt", "key and more"}},
       "b.txt | 7 of 12", {"b.txt"}},
      {"match later shows the bytes before it", {{"a.txt", "xxxkey"}}, "a.txt | 3 of 6", {"a.txt"}},
      {"empty file keeps the position", {{"a.txt", "12345"}, {"b.txt", ""}}, "b.txt | 5 of 0", {}},
      {"several matches record the file once", {{"a.txt", "key key KEY"}}, "a.txt | 0 of 11", {"a.txt"}},
      {"file shorter than the string", {{"a.txt", "ke"}}, "a.txt | 2 of 2", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir folder;
    std::vector<std::string> names;
    for (const auto& [name, bytes] : c.files) {
      folder.write(name, bytes);
      names.push_back(name);
    }
    // A new window for each row: the position carries over from file to file, so a shared one
    // would start a row with the labels of the row before.
    RecordingWindow w;
    w.folder = folder.path();
    w.files = names;
    w.search = "KEY";
    SearchRun run(w, options());
    ASSERT_TRUE(test::runToEnd(run, w));
    EXPECT_EQ(w.labels(), c.labels);
    std::string paths;
    for (const auto& f : c.found) paths += folder.file(f) + "\r\n";
    // Searching from the blank line that ends the heading ties the paths to the start of the list,
    // so a wrong file listed ahead of them fails the check.
    EXPECT_NE(w.transcript.find("\r\n\r\n" + (paths.empty() ? std::string("Search string was not found") : paths)),
              std::string::npos)
        << w.transcript;
  }
}

// (FIFOs and devices in the list: folder_entry_test.cpp.)
TEST_F(RunTest, MissingAndUnreadableFilesAreReportedAndTheRunGoesOn) {
  dir.write("a.txt", "key");
  dir.mkdir("folder.txt");
  dir.write("z.txt", "a key");
  list({"a.txt", "gone.txt", "folder.txt", "z.txt"});
  window.search = "key";
  SearchRun run(window, options());
  runToEnd(run);
  EXPECT_EQ(window.transcript,
            "box missing " + dir.file("gone.txt") + " [gone.txt | 0 of 0]\n" +
                "box unreadable " + dir.file("folder.txt") + ": not a regular file [folder.txt | 0 of 0]\n" +
                report({dir.file("a.txt"), dir.file("z.txt")}));
}

// A file missing from a folder that is still there is a missing file, not a
// vanished folder, whatever the folder's name: here one outside the ANSI
// code page, which a Windows call taking narrow characters cannot name.
TEST_F(RunTest, MissingFileOfAFolderNamedOutsideTheCodePageIsMissingNotTheFolderGone) {
  const std::string folder = dir.mkdir("\u03a9mega-\u65e5\u672c");
  const std::string found = dir.write("\u03a9mega-\u65e5\u672c" + std::string(1, test::kSeparator) + "a.txt", "key");
  const std::string gone = folder + test::kSeparator + "gone.txt";
  list({"gone.txt", "a.txt"}, folder);
  window.search = "key";
  SearchRun run(window, options());
  runToEnd(run);
  EXPECT_EQ(window.transcript, "box missing " + gone + " [gone.txt | 0 of 0]\n" + report({found}));
}

// The folder itself went away (here before Start, so that no file of it is
// read first): one box names it, not one per file, and the run ends as
// after Stop. Whatever the user does inside the box, that is all.
TEST_F(RunTest, VanishedFolderGivesOneBoxAndNoReport) {
  for (const test::BoxAction& c : test::kBoxActions) {
    SCOPED_TRACE(c.name);
    TempDir parent;
    const std::string folder = parent.mkdir("searched");
    std::vector<std::string> names;
    for (int i = 0; i < 5; ++i) names.push_back(parent.write("searched/f" + std::to_string(i) + ".txt", "key"));
    for (std::string& name : names) name = name.substr(folder.size() + 1);
    ASSERT_EQ(std::rename(folder.c_str(), parent.file("moved").c_str()), 0);

    RecordingWindow w;
    w.folder = folder;
    w.files = names;
    w.search = "key";
    w.logKept = true;
    auto run = std::make_unique<SearchRun>(w, options());
    int ends = 0;
    run->setFinishedCallback([&](bool completed) {
      ++ends;
      EXPECT_FALSE(completed);
    });
    bool inBox = false;
    w.onBox = [&] {
      if (inBox) return;
      inBox = true;
      c.inBox(run);
    };
    run->start();
    ASSERT_TRUE(w.runUntil([&] { return !run || !run->running(); })) << w.transcript;
    w.runUntil([] { return false; }, 50ms);  // what is still queued comes to nothing
    const std::string pausedInside =
        c.kind == test::BoxAction::Kind::Pause ? "box paused [f0.txt | 0 of 0]\n" : "";
    EXPECT_EQ(w.transcript, "box folder gone " + folder + " [f0.txt | 0 of 0]\n" + pausedInside);
    EXPECT_EQ(ends, 1);
    EXPECT_NE(access(logPath.c_str(), F_OK), 0);
  }
}

// The root of the temporary folder's file system: "/", or a drive's "C:\".
TEST_F(RunTest, RootFolderJoinsWithoutASecondSeparator) {
  const std::string root = dir.path().substr(0, dir.path().find(test::kSeparator) + 1);
  list({"trawlmark-no-such-file.txt"}, root);
  window.search = "x";
  SearchRun run(window, options());
  runToEnd(run);
  EXPECT_EQ(window.transcript.substr(0, window.transcript.find('\n')),
            "box missing " + root + "trawlmark-no-such-file.txt [trawlmark-no-such-file.txt | 0 of 0]");
}

TEST_F(RunTest, StopEndsTheRunWithoutReportAndReadsNoFurtherFile) {
  // A sparse file large enough to be read for a while.
  test::writeSparse(dir.file("big.txt"), 4LL << 30, "");
  list({"big.txt", "gone.txt"});
  window.search = "absent";
  window.logKept = true;
  SearchRun run(window, options(1));
  run.start();
  ASSERT_TRUE(window.runUntil([&] { return window.currentFile == "big.txt" && window.position != "0"; }));
  EXPECT_EQ(window.length, std::to_string(4LL << 30)) << "the length shows while the file is read";
  run.stop();
  EXPECT_FALSE(run.running());
  const std::string labelsAtStop = window.labels();
  window.runUntil([] { return false; }, 100ms);  // what is still queued comes to nothing
  EXPECT_EQ(window.transcript, "");  // no report, and gone.txt never reached
  EXPECT_EQ(window.labels(), labelsAtStop);
  EXPECT_NE(access(logPath.c_str(), F_OK), 0);
}

TEST_F(RunTest, PauseHoldsTheScanUntilDismissed) {
  // This text does contain "match", so all 20 files belong in the report. The numbers 100 to 119
  // keep the names equally long.
  for (int i = 0; i < 20; ++i) dir.write("f" + std::to_string(100 + i) + ".txt", "no match here");
  std::vector<std::string> names;
  for (int i = 0; i < 20; ++i) names.push_back("f" + std::to_string(100 + i) + ".txt");
  list(names);
  window.search = "match";
  SearchRun run(window, options());
  bool reportWhilePaused = false;
  window.onBox = [&] {
    // While the box is open, nothing is taken and nothing ends.
    window.runUntil([] { return false; }, 200ms);
    // The file label must still be empty: pause() follows start() with no events run in between,
    // so a name appearing here would mean that a file was taken while the box was open.
    reportWhilePaused = window.reports > 0 || !run.running() || !window.currentFile.empty();
  };
  run.start();
  run.pause();
  // pause() returns once its box is dismissed. The handler goes now so that the wait below runs
  // without it.
  window.onBox = nullptr;
  ASSERT_TRUE(window.runUntil([&] { return !run.running(); }));
  EXPECT_FALSE(reportWhilePaused);
  std::vector<std::string> all;
  for (const auto& n : names) all.push_back(dir.file(n));
  EXPECT_EQ(window.transcript, "box paused [ | 0 of 0]\n" + report(all));
}

TEST_F(RunTest, PauseAndStopWithoutARun) {
  SearchRun run(window, options());
  run.stop();
  run.pause();
  EXPECT_EQ(window.transcript, "box paused [ | 0 of 0]\n");
}

TEST_F(RunTest, StartDuringARunDoesNothing) {
  dir.write("a.txt", "key");
  list({"a.txt"});
  window.search = "KEY";
  SearchRun run(window, options());
  run.start();
  window.search = "other";
  run.start();
  ASSERT_TRUE(window.runUntil([&] { return !run.running(); }));
  EXPECT_EQ(window.reports, 1);
  // report() reads the search box, which the test changed to "other" during the run, so the string
  // actually searched is put back first. The same is done in the next test.
  window.search = "key";
  EXPECT_EQ(window.transcript, report({dir.file("a.txt")}));
}

// The run searches the folder, list and string as they were at Start.
TEST_F(RunTest, ChangesDuringARunDoNotReachIt) {
  TempDir other;
  dir.write("a.txt", "key");
  other.write("b.txt", "key");
  list({"a.txt"});
  window.search = "key";
  SearchRun run(window, options());
  run.start();
  window.folder = other.path();
  window.files = {"b.txt"};
  window.search = "";
  ASSERT_TRUE(window.runUntil([&] { return !run.running(); }));
  window.search = "key";
  EXPECT_EQ(window.transcript, report({dir.file("a.txt")}));
}

TEST_F(RunTest, StartAfterStopBeginsWithAnEmptyMatchList) {
  dir.write("a.txt", "key");
  test::writeSparse(dir.file("big.txt"), 4LL << 30, "");
  list({"a.txt", "big.txt"});
  window.search = "key";
  SearchRun run(window, options(2));
  run.start();
  ASSERT_TRUE(window.runUntil([&] { return window.currentFile == "big.txt"; }));
  run.stop();
  list({"a.txt"});
  runToEnd(run);
  EXPECT_EQ(window.transcript, report({dir.file("a.txt")}));
}

TEST_F(RunTest, TwoLoggedRunsAppendExactlyTheirEntries) {
  dir.write("a.txt", "Key");
  list({"a.txt"});
  window.search = "key";
  window.logKept = true;
  SearchRun run(window, options());
  runToEnd(run);
  window.search = "absent";
  runToEnd(run);
  const std::string separator = std::string(36, '-');
  // The report's own lines end in CR LF, but the time and the separator end in a bare LF. The
  // second entry follows the first directly, so this also shows that the log is appended to, not
  // replaced.
  EXPECT_EQ(test::readFile(logPath),
            "Trawlmark Results for \"key\":\r\n\r\n" + dir.file("a.txt") + "\r\n\r\nGenerated at " + test::kFaultTime + "\n" +
                separator + "\n" +
                "Trawlmark Results for \"absent\":\r\n\r\nSearch string was not found in these files.\r\n\r\n"
                "Generated at " + test::kFaultTime + "\n" + separator + "\n");
}

TEST_F(RunTest, KeepLogClearLeavesNoLog) {
  list({});
  window.search = "x";
  SearchRun run(window, options());
  runToEnd(run);
  EXPECT_NE(access(logPath.c_str(), F_OK), 0);
}

TEST_F(RunTest, FailedLogIsReportedAndTheReportStillShown) {
  state.mkdir("Marlowfen");
  state.mkdir(std::string("Marlowfen") + test::kSeparator + "trawlmrk.log");  // a folder where the log should be
  list({});
  window.search = "x";
  window.logKept = true;
  SearchRun run(window, options());
  runToEnd(run);
  // The report is shown at once; the log's outcome follows when the append ends.
  EXPECT_EQ(window.transcript,
            report({}) + "box log failed " + logPath + ": " + folderInTheLogsPlace + " [ | 0 of 0]\n");
}

TEST_F(RunTest, QuoteInTheStringIsReportedUnchanged) {
  dir.write("a.txt", "say \"hi\" now");
  list({"a.txt"});
  window.search = "\"HI\"";
  SearchRun run(window, options());
  runToEnd(run);
  EXPECT_EQ(window.transcript, report({dir.file("a.txt")}));
  // The quotes of the string stand inside those of the heading, neither escaped nor dropped.
  EXPECT_NE(window.transcript.find("for \"\"hi\"\":"), std::string::npos);
}

// A name or a string holding control characters shows them as symbols in
// the report and the log: a line feed in a name cannot fake a line, a
// separator or a whole entry.
TEST_F(RunTest, ControlCharactersOfANameAndTheStringShowVisibly) {
  if (test::kWindows) GTEST_SKIP() << "a Windows name holds no control character and no quote";
  const std::string name = "fake\n------------------------------------\nTrawlmark Results for \"x\":\r.txt";
  dir.write(name, "a\tkey");
  list({name});
  window.search = "A\tKEY";
  window.logKept = true;
  SearchRun run(window, options());
  runToEnd(run);
  const std::string shownPath = dir.path() + "/fake\u240a------------------------------------\u240a"
                                             "Trawlmark Results for \"x\":\u240d.txt";
  const std::string shownReport = "Trawlmark Results for \"a\u2409key\":\r\n\r\n" + shownPath +
                                  "\r\n\r\nGenerated at " + test::kFaultTime;
  EXPECT_EQ(window.transcript, "report\n" + shownReport + "\n");
  EXPECT_EQ(test::readFile(logPath), shownReport + "\n" + std::string(36, '-') + "\n");
}

TEST(VisibleText, ShowsControlCharactersAndLineBreaksAsSymbolsAndKeepsTheRest) {
  const struct {
    const char* name;
    std::string text, shown;
  } cases[] = {
      {"plain", "/home/a b/notes.txt", "/home/a b/notes.txt"},
      {"line feed", "a\nb", "a\u240ab"},
      {"CR LF", "\r\n", "\u240d\u240a"},
      {"NUL", std::string("a\0b", 3), "a\u2400b"},
      {"tab, escape, DEL", "\t\x1b\x7f", "\u2409\u241b\u2421"},
      {"unit separator", "\x1f", "\u241f"},
      {"NEL", "a\xC2\x85" "b", "a\u2424b"},
      {"line and paragraph separators", "\xE2\x80\xA8\xE2\x80\xA9", "\u2424\u2424"},
      {"other characters of those lead bytes", "\xC2\xA0\xE2\x82\xAC\xC3\x89", "\xC2\xA0\xE2\x82\xAC\xC3\x89"},
      {"bytes that are not UTF-8", "\xFF\x85\xC2", "\xFF\x85\xC2"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(visibleText(c.text), c.shown) << c.name;
}

// However many workers share the files, the report is that of a scan in
// list order.
TEST_F(RunTest, ParallelRunsReportWhatASequentialScanFinds) {
  // The fixed seed gives the same files each time, so a failure can be repeated.
  std::mt19937 random(7);
  std::vector<std::string> names, expected;
  for (int i = 0; i < 600; ++i) {
    std::string name = "f" + std::to_string(1000 + i) + ".txt";
    std::string text(random() % 3000, 'a');
    // The letters include no n, so "needle" cannot arise by chance and the expected list is
    // exactly the files that get the insertion below.
    for (char& c : text) c = "abcdefgh \r\n"[random() % 11];
    if (random() % 5 == 0) {
      // The + 1 allows insertion at the very end and keeps the divisor above zero when the text is
      // empty.
      text.insert(random() % (text.size() + 1), "NeEdLe");
      expected.push_back(dir.file(name));
    }
    dir.write(name, text);
    names.push_back(name);
  }
  list(names);
  for (unsigned workers : {1u, 3u, 16u}) {
    SCOPED_TRACE(workers);
    // The window is shared by the three runs and its transcript accumulates, so it is emptied
    // before each.
    window.transcript.clear();
    window.search = "needle";
    SearchRun run(window, options(workers));
    runToEnd(run);
    EXPECT_EQ(window.transcript, report(expected));
  }
}

// The log's box comes after the run has ended with its report: a Stop
// inside it has no run to end and takes nothing back.
TEST_F(RunTest, StopInsideTheLogFailedBoxChangesNothing) {
  state.mkdir("Marlowfen");
  state.mkdir(std::string("Marlowfen") + test::kSeparator + "trawlmrk.log");
  list({});
  window.search = "x";
  window.logKept = true;
  SearchRun run(window, options());
  bool finished = false;
  run.setFinishedCallback([&](bool) { finished = true; });
  window.onBox = [&] { run.stop(); };
  run.start();
  ASSERT_TRUE(window.runUntil([&] { return finished && !run.logAwaited(); }));
  EXPECT_EQ(window.reports, 1);
  EXPECT_EQ(window.transcript,
            report({}) + "box log failed " + logPath + ": " + folderInTheLogsPlace + " [ | 0 of 0]\n");
  EXPECT_FALSE(run.running());
}

}  // namespace
}  // namespace trawl
