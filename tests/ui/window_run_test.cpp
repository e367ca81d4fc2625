// Runs through the real window: Start, Pause and Stop by their buttons, the
// boxes a run shows, the report in the results window, closing mid-run.

#include <sys/stat.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <thread>

#include "settings/settings.h"
#include "ui/filelist.h"
#include "ui/folderlist.h"
#include "ui/resultswindow.h"
#include "uitest.h"
#include "util/paths.h"

namespace trawl::test {
namespace {

// Drives a shown main window through whole searches with simulated keys and clicks, then checks
// what each run leaves: report, log file, labels, boxes and the `ended` list. A test writes its
// files first, opens the window on their folder, starts a search, and waits while events run. A
// run needs those events to finish, so a click made straight after `search` meets a run still
// under way; the Pause, Help, Stop and closing tests rest on that. Modal boxes are answered by the
// fixture's `boxes`, so state during a box is sampled in its `whileOpen` callback and checked
// afterwards.
QString text(const std::string& bytes) { return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())); }

// Ends each log entry, on a line of its own after the report.
const std::string kSeparator = std::string(36, '-');

// The window is a local of each test body, so it is destroyed before the fixture whose members its
// callback uses.
class WindowRunTest : public WindowTest {
 protected:
  // A shown main window on `folder`, counting the runs that end.
  std::unique_ptr<MainWindow> openOn(const std::string& folder) {
    // Takes `logPath` and `logPatience` as they stand now, so a test that wants another log path
    // must set it before calling `openOn`.
    auto form = open();
    // The path goes in as raw bytes, with no decoding. Files must exist by now, as tests compare
    // the file list right after this.
    control<FolderList>(*form, MainWindow::ObjectName::folderList)->setPath(QByteArray::fromStdString(folder));
    form->searchRun().setFinishedCallback([this](bool completed) { ended.push_back(completed); });
    return form;
  }

  // Returns with the run started but not ended; the caller decides whether to wait for it or to
  // interrupt it.
  static void search(MainWindow& form, const QString& what) {
    QLineEdit* box = control<QLineEdit>(form, MainWindow::ObjectName::searchBox);
    // A second search in the same window finds the last text still there, and the typed keys would
    // be added to it.
    box->clear();
    QTest::keyClicks(box, what);
    click(form, MainWindow::ObjectName::startButton);
  }

  // For a button that opens a modal box, the click returns only after the box has been answered,
  // so callers can check `boxes.seen()` at once.
  static void click(MainWindow& form, const char* button) {
    QTest::mouseClick(control<QPushButton>(form, button), Qt::LeftButton);
  }

  // Runs what is already posted, so that anything a run still had to do
  // would have happened.
  static void settle() {
    // Used before checking that something did not happen, where there is no condition to wait for.
    // Several passes, because handling one event may post another.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
  }

  static QString report(const MainWindow& form) {
    return form.resultsWindow() ? form.resultsWindow()->reportView()->toPlainText()
                                : QStringLiteral("<no results window>");
  }

  // Compares doubled margins with the free space, to stay in whole numbers when that space is odd.
  // With a screen 800 wide and a frame 283 wide, 517 is free: a left margin of 258 gives 516 and
  // 259 gives 518, both accepted, while 257 gives 514 and fails. Subtracting the screen's own
  // corner keeps this right for a screen that does not start at 0.
  static bool nearlyCentred(const QWidget& window) {
    const QRect screen = window.screen()->geometry();
    const QRect outer = window.frameGeometry();
    return std::abs(2 * (outer.left() - screen.left()) - (screen.width() - outer.width())) <= 1 &&
           std::abs(2 * (outer.top() - screen.top()) - (screen.height() - outer.height())) <= 1;
  }

  // One entry for each run that ended, in order: true if it completed, false if it was stopped or
  // abandoned.
  std::vector<bool> ended;
};

TEST_F(WindowRunTest, ACompletedRunShowsItsReportInATopmostResultsWindowAndLogsIt) {
  const std::string folder = dir.mkdir("run");
  dir.write("run/a.txt", "one Needle here");
  dir.write("run/b.txt", "nothing");
  dir.write("run/c.TXT", "NEEDLE");
  const auto form = openOn(folder);
  ASSERT_EQ(entries(*control<FileList>(*form, MainWindow::ObjectName::fileList)),
            QStringList({"a.txt", "b.txt", "c.TXT"}));

  // Typed in mixed case: the box and the report's heading end up as "needle", and the files match
  // with "Needle" and "NEEDLE".
  search(*form, "NeEdle");
  ASSERT_TRUE(waitFor([&] { return form->resultsWindow() != nullptr; }));

  // One full path a line for the two matching files, in list order; b.txt is left out. The time is
  // the fixed one `openMainWindow` gives the run.
  const std::string expected = "Trawlmark Results for \"needle\":\r\n\r\n" + fullPath(folder, "a.txt") + "\r\n" +
                               fullPath(folder, "c.TXT") + "\r\n\r\nGenerated at 12:00:00 pm";
  EXPECT_EQ(report(*form), text(expected).replace("\r\n", "\n"));
  // The log's append answers after the report is shown.
  ASSERT_TRUE(waitFor([&] { return !form->searchRun().logAwaited(); }));
  // The log keeps the report's "\r\n" inside the entry, but the line ends added after the report
  // and the separator are a plain "\n".
  EXPECT_EQ(readFile(logPath), expected + "\n" + kSeparator + "\n");
  EXPECT_EQ(control<QLineEdit>(*form, MainWindow::ObjectName::searchBox)->text(), "needle");
  // The labels keep the last file read: c.TXT, whose content "NEEDLE" is 6 bytes long.
  EXPECT_EQ(control<QLabel>(*form, MainWindow::ObjectName::currentFileLabel)->text(), "c.TXT");
  EXPECT_EQ(control<QLabel>(*form, MainWindow::ObjectName::lengthLabel)->text(), "6");
  EXPECT_EQ(ended, std::vector<bool>({true}));
  EXPECT_TRUE(boxes.seen().empty());

  const ResultsWindow& results = *form->resultsWindow();
  EXPECT_EQ(results.windowTitle(), "Text Search Results");
  EXPECT_TRUE(results.isVisible());
  EXPECT_EQ(results.parentWidget(), nullptr);
  EXPECT_EQ(results.windowType(), Qt::Tool);  // no task-bar entry
  EXPECT_TRUE(results.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(results.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  // Equal minimum and maximum sizes keep the user from resizing the window; the text view inside
  // is one pixel smaller each way.
  EXPECT_EQ(results.minimumSize(), QSize(282, 186));
  EXPECT_EQ(results.maximumSize(), QSize(282, 186));
  EXPECT_TRUE(nearlyCentred(results));
  const QPlainTextEdit& box = *results.reportView();
  EXPECT_EQ(box.geometry(), QRect(0, 0, 281, 185));
  EXPECT_EQ(box.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(box.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(box.lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_FALSE(box.isReadOnly());
  EXPECT_EQ(box.verticalScrollBar()->value(), 0);

  // Closing the main window takes the results window with it.
  form->close();
  // The pointer becomes null only once events have run, hence a wait and not a plain check.
  ASSERT_TRUE(waitFor([&] { return form->resultsWindow() == nullptr; }));
}

// Shown with a replacement character, searched and reported by its bytes.
TEST_F(WindowRunTest, AFileWhoseNameIsNotUtf8IsListedSearchedAndReportedByItsBytes) {
  const std::string folder = dir.mkdir("run");
  // The byte 0xE9 followed by "." is not valid UTF-8, so decoding the name loses it. The escape
  // ends at the dot, which is no hex digit.
  dir.write("run/caf\xe9.txt", "xx needle");
  const auto form = openOn(folder);
  const FileList* files = control<FileList>(*form, MainWindow::ObjectName::fileList);
  ASSERT_EQ(entries(*files), QStringList({QString::fromUtf8("caf\xe9.txt")}));
  EXPECT_TRUE(entries(*files).back().contains(QChar::ReplacementCharacter));
  // The list's text cannot be turned back into the name; the raw bytes kept beside it are what
  // opens the file.
  EXPECT_EQ((*form->fileNames())[0], "caf\xe9.txt");

  search(*form, "needle");
  ASSERT_TRUE(waitFor([&] { return form->resultsWindow() != nullptr; }));
  const std::string expected = "Trawlmark Results for \"needle\":\r\n\r\n" + fullPath(folder, "caf\xe9.txt") +
                               "\r\n\r\nGenerated at 12:00:00 pm";
  EXPECT_EQ(report(*form), text(expected).replace("\r\n", "\n"));
  ASSERT_TRUE(waitFor([&] { return !form->searchRun().logAwaited(); }));
  // Compared byte for byte: the log holds the original 0xE9, while the view above shows the
  // replacement character.
  EXPECT_EQ(readFile(logPath), expected + "\n" + kSeparator + "\n");
  EXPECT_EQ(control<QLabel>(*form, MainWindow::ObjectName::currentFileLabel)->text(), QString::fromUtf8("caf\xe9.txt"));
  // "xx needle" is 2 + 1 + 6 = 9 bytes.
  EXPECT_EQ(control<QLabel>(*form, MainWindow::ObjectName::lengthLabel)->text(), "9");
  EXPECT_TRUE(boxes.seen().empty());
}

TEST_F(WindowRunTest, ALaterReportReplacesTheTextAndLeavesTheWindowWhereItIs) {
  const std::string folder = dir.mkdir("again");
  dir.write("again/a.txt", "needle");
  const auto form = openOn(folder);
  search(*form, "needle");
  ASSERT_TRUE(waitFor([&] { return ended.size() == 1; }));
  ResultsWindow* results = form->resultsWindow();
  ASSERT_NE(results, nullptr);
  // Moved off centre, so that a later report that centred the window again would show up as a
  // changed position.
  results->move(results->pos() + QPoint(37, 23));
  const QPoint moved = results->pos();
  results->reportView()->setPlainText("typed by the user");
  QTest::mouseClick(control<QCheckBox>(*form, MainWindow::ObjectName::keepLogBox), Qt::LeftButton);  // Keep Log off
  // The first run's append may still be under way; reading the log earlier could take an
  // incomplete text as the one to compare with.
  ASSERT_TRUE(waitFor([&] { return !form->searchRun().logAwaited(); }));
  const std::string log = readFile(logPath);

  search(*form, "absent");
  // The results window already exists from the first run, so its presence says nothing here; the
  // count of ended runs does.
  ASSERT_TRUE(waitFor([&] { return ended.size() == 2; }));
  EXPECT_EQ(form->resultsWindow(), results);
  EXPECT_EQ(results->pos(), moved);
  EXPECT_EQ(report(*form),
            "Trawlmark Results for \"absent\":\n\nSearch string was not found in these files.\n\n"
            "Generated at 12:00:00 pm");
  // With Keep Log off, the second run adds nothing.
  EXPECT_EQ(readFile(logPath), log);

  // Closed, it is gone, even for a report that comes before it is deleted;
  // the next report opens a new one, centred again.
  results->close();
  form->showReport("right after closing");
  settle();
  ASSERT_NE(form->resultsWindow(), nullptr);
  EXPECT_TRUE(form->resultsWindow()->isVisible());
  EXPECT_EQ(report(*form), "right after closing");
  form->resultsWindow()->close();
  ASSERT_TRUE(waitFor([&] { return form->resultsWindow() == nullptr; }));
  search(*form, "needle");
  ASSERT_TRUE(waitFor([&] { return ended.size() == 3; }));
  ASSERT_NE(form->resultsWindow(), nullptr);
  EXPECT_TRUE(nearlyCentred(*form->resultsWindow()));
  EXPECT_TRUE(report(*form).contains(text(fullPath(folder, "a.txt"))));
}

TEST_F(WindowRunTest, PauseHoldsTheRunUntilOK) {
  const std::string folder = dir.mkdir("pause");
  dir.write("pause/a.txt", "needle");
  const auto form = openOn(folder);
  // Both flags start at the value that fails, so the test also fails if the callback never runs.
  bool runningWhilePaused = false;
  bool reportWhilePaused = true;
  boxes.setWhileOpen([&](QMessageBox&) {
    // Gives the run every chance to go on behind the box; a run that was not held would show its
    // report here.
    settle();
    runningWhilePaused = form->searchRun().running();
    reportWhilePaused = form->resultsWindow() != nullptr;
  });

  search(*form, "needle");
  click(*form, MainWindow::ObjectName::pauseButton);  // no event handled in between: the run has not ended
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(boxes.seen().front().text, "Click \"OK\" to unpause.");
  EXPECT_EQ(boxes.seen().front().title, "Trawlmark");
  EXPECT_EQ(boxes.seen().front().icon, QMessageBox::NoIcon);
  EXPECT_EQ(boxes.seen().front().buttons, 1);
  EXPECT_TRUE(runningWhilePaused);
  EXPECT_FALSE(reportWhilePaused);

  ASSERT_TRUE(waitFor([&] { return form->resultsWindow() != nullptr; }));
  EXPECT_TRUE(report(*form).contains(text(fullPath(folder, "a.txt"))));
}

TEST_F(WindowRunTest, HelpDuringARunHoldsItToo) {
  const std::string folder = dir.mkdir("help");
  dir.write("help/a.txt", "needle");
  const auto form = openOn(folder);
  bool reportWhileOpen = true;
  boxes.setWhileOpen([&](QMessageBox&) {
    settle();
    reportWhileOpen = form->resultsWindow() != nullptr;
  });

  search(*form, "needle");
  click(*form, MainWindow::ObjectName::helpButton);
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_FALSE(reportWhileOpen);
  ASSERT_TRUE(waitFor([&] { return form->resultsWindow() != nullptr; }));
}

TEST_F(WindowRunTest, StopEndsTheRunWithoutReportOrLog) {
  const std::string folder = dir.mkdir("stop");
  dir.write("stop/a.txt", "needle");
  const auto form = openOn(folder);

  search(*form, "needle");
  click(*form, MainWindow::ObjectName::stopButton);
  // Checked with no events in between: the run ends inside the click on Stop itself.
  EXPECT_EQ(ended, std::vector<bool>({false}));
  // Lets anything left over from the stopped run arrive before the checks that no report and no
  // log came of it.
  settle();
  EXPECT_FALSE(form->searchRun().running());
  EXPECT_EQ(form->resultsWindow(), nullptr);
  EXPECT_FALSE(QFile::exists(text(logPath)));
  EXPECT_TRUE(boxes.seen().empty());
}

TEST_F(WindowRunTest, ClosingDuringARunStoresTheSettingsAndAbandonsTheRun) {
  const std::string folder = dir.mkdir("closing");
  dir.write("closing/a.txt", "needle");
  const auto form = openOn(folder);

  search(*form, "needle");
  form->close();
  // As with Stop, the run is ended by the time `close` returns, and is counted as not completed.
  EXPECT_EQ(ended, std::vector<bool>({false}));
  EXPECT_EQ(stored(kKeepLogKey), "1");
  // `SetUp` emptied the store, so these values were written during this test.
  EXPECT_EQ(stored(kPathKey), text(folder));
  EXPECT_FALSE(stored(kDriveKey).isEmpty());
  settle();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->resultsWindow(), nullptr);
  EXPECT_FALSE(QFile::exists(text(logPath)));
}

TEST_F(WindowRunTest, AnEmptySearchBoxIsAnError) {
  const auto form = openOn(dir.path());
  click(*form, MainWindow::ObjectName::startButton);
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(boxes.seen().front().text, "You must first enter a text string to search for.");
  EXPECT_EQ(boxes.seen().front().title, "Error");
  EXPECT_EQ(boxes.seen().front().icon, QMessageBox::Critical);
  // No run ended, because none was started.
  EXPECT_TRUE(ended.empty());
}

// The file list was made before the file changed; the run says so and goes on.
TEST_F(WindowRunTest, AListedFileThatIsGoneOrNotAFileIsReported) {
  const std::string folder = dir.mkdir("changed");
  const std::string gone = dir.write("changed/gone.txt", "needle");
  const std::string pipe = dir.write("changed/pipe.txt", "needle");
  dir.write("changed/z.txt", "needle");
  const auto form = openOn(folder);
  ASSERT_EQ(form->fileNames()->size(), 3u);
  // Only after the window has listed all three names; a file removed earlier would not be in the
  // list and so never be tried.
  ASSERT_EQ(::unlink(gone.c_str()), 0);
  ASSERT_EQ(::unlink(pipe.c_str()), 0);
  // A pipe under the listed name. A plain blocking open of one for reading waits for a writer, and
  // none comes here, so the run has to turn it down without hanging.
  dir.mkfifo("changed/pipe.txt");

  search(*form, "needle");
  ASSERT_TRUE(waitFor([&] { return !ended.empty(); }));
  ASSERT_EQ(boxes.seen().size(), 2u);
  EXPECT_EQ(boxes.seen()[0].text, "Cannot find required file: " + text(gone));
  // Only the start is compared; the reason in brackets is left open.
  EXPECT_TRUE(boxes.seen()[1].text.startsWith("Cannot read file: " + text(pipe) + " ("))
      << boxes.seen()[1].text.toStdString();
  for (const SeenBox& box : boxes.seen()) {
    EXPECT_EQ(box.title, "Error");
    EXPECT_EQ(box.icon, QMessageBox::Critical);
  }
  // z.txt comes after both bad files in the list, so its match shows that the run went on past
  // them.
  EXPECT_TRUE(report(*form).contains(text(fullPath(folder, "z.txt"))));
}

// The run has ended when it says memory or descriptors ran out: one box,
// then a search that works as ever.
TEST_F(WindowRunTest, OutOfMemoryOrDescriptorsIsAnErrorBoxAndTheWindowStaysUsable) {
  struct Case {
    const char* name;
    void (RunWindow::*report)();
    const char* text;
  };
  const Case cases[] = {
      {"memory", &RunWindow::reportOutOfMemory, "Out of memory: the search was stopped."},
      {"descriptors", &RunWindow::reportOutOfDescriptors,
       "The program has run out of file descriptors: the search was stopped."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // `boxes` is shared by all rows and keeps its list, so each row counts from where the last one
    // stopped: 0 for the first, 1 for the second.
    const std::size_t before = boxes.seen().size();
    const std::string folder = dir.mkdir(c.name);
    dir.write(std::string(c.name) + "/a.txt", "needle");
    // A new window for each row, so a results window that appears below can only come from this
    // row's search.
    const auto form = openOn(folder);
    (static_cast<RunWindow&>(*form).*c.report)();
    ASSERT_EQ(boxes.seen().size(), before + 1);
    EXPECT_EQ(boxes.seen().back().text, c.text);
    EXPECT_EQ(boxes.seen().back().title, "Error");
    EXPECT_EQ(boxes.seen().back().icon, QMessageBox::Critical);

    search(*form, "needle");
    ASSERT_TRUE(waitFor([&] { return form->resultsWindow() != nullptr; }));
    EXPECT_TRUE(report(*form).contains(text(fullPath(folder, "a.txt"))));
  }
}

// A worker whose post found no memory tells the window from its own thread,
// allocating nothing; the window's thread ends the run with the box, even
// while another box holds the run.
TEST_F(WindowRunTest, APostLostForWantOfMemoryEndsTheRunWithTheOutOfMemoryBox) {
  const std::string folder = dir.mkdir("lost");
  dir.write("lost/a.txt", "needle");
  const auto form = openOn(folder);
  bool endedWhilePaused = false;
  std::vector<SeenBox> onTop;
  boxes.setWhileOpen([&](QMessageBox&) {
    BoxAnswerer inner;  // for the box that opens on top of this one
    std::thread worker([&] { form->postLost(); });
    // The window's thread handles no events while it waits here, so `postLost` must return without
    // needing it. The news is taken up in the `waitFor` that follows.
    worker.join();
    endedWhilePaused = waitFor([&] { return !form->searchRun().running() && !inner.seen().empty(); });
    // Copied out because `inner` ends with this callback.
    onTop = inner.seen();
  });

  search(*form, "needle");
  click(*form, MainWindow::ObjectName::pauseButton);  // no event handled in between: the run has not ended
  EXPECT_TRUE(endedWhilePaused);
  // Once the box on top has gone, the inner answerer may come to the Pause
  // box beneath it before the wait sees the run ended: one box of memory,
  // and no box but that one and the Pause box.
  const QString outOfMemory = "Out of memory: the search was stopped.";
  EXPECT_EQ(std::count_if(onTop.begin(), onTop.end(), [&](const SeenBox& box) { return box.text == outOfMemory; }), 1);
  for (const SeenBox& box : onTop)
    EXPECT_TRUE(box.text == outOfMemory || box.text == "Click \"OK\" to unpause.") << box.text.toStdString();
  // A single entry: the lost post ends the run once, and answering the Pause box afterwards does
  // not end or complete it again.
  EXPECT_EQ(ended, std::vector<bool>({false}));
  settle();
  EXPECT_EQ(form->resultsWindow(), nullptr);

  // The callback would report another lost post at the next box, so it is removed before the
  // search that must succeed.
  boxes.setWhileOpen({});
  search(*form, "needle");
  ASSERT_TRUE(waitFor([&] { return form->resultsWindow() != nullptr; }));
  EXPECT_TRUE(report(*form).contains(text(fullPath(folder, "a.txt"))));
}

TEST_F(WindowRunTest, ALogThatCannotBeWrittenIsReportedAndTheReportStillShows) {
  const std::string folder = dir.mkdir("log");
  dir.write("log/a.txt", "needle");
  // A regular file stands where the log path needs a folder, which makes the system answer "Not a
  // directory", the reason expected in the box.
  dir.write("blocker", "a file where the log's folder should be");
  logPath = dir.file("blocker/trawlmrk.log");
  const auto form = openOn(folder);

  search(*form, "needle");
  // The report at once; the log's box when its append ends.
  ASSERT_TRUE(waitFor([&] { return form->resultsWindow() != nullptr; }));
  ASSERT_TRUE(waitFor([&] { return !boxes.seen().empty(); }));
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(boxes.seen().front().text, "Cannot write to log file: " + text(logPath) + " (Not a directory)");
  EXPECT_EQ(boxes.seen().front().title, "Error");
  EXPECT_TRUE(report(*form).contains(text(fullPath(folder, "a.txt"))));
}

}  // namespace
}  // namespace trawl::test
