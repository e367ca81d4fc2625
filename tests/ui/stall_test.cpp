// Folders and volumes that hang. These run only from
// tests/faults/folder_stalls.sh, which makes the stall from outside (strace
// delays every open of the folder) and names the folder in the environment;
// run alone they are skipped.

#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "settings/settings.h"
#include "ui/drivelist.h"
#include "ui/filelist.h"
#include "ui/fittinglabel.h"
#include "ui/folderlist.h"
#include "ui/messages.h"
#include "util/folderlisting.h"
#include "util/pendinglisting.h"
#include "uitest.h"

namespace trawl::test {
namespace {

QString text(const std::string& bytes) { return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())); }

class StallTest : public WindowTest {
 protected:
  // The script holds each call a few times longer than the window waits
  // (TRAWL_TEST_PATIENCE_MS), so that a row takes seconds, not the 3 s
  // patience and the long hold it would need.
  void SetUp() override {
    WindowTest::SetUp();
    if (const char* ms = std::getenv("TRAWL_TEST_PATIENCE_MS")) {
      logPatience = std::chrono::milliseconds(std::atoi(ms));
      setFolderResponseLimit(logPatience);
    }
  }
  void TearDown() override {
    setFolderResponseLimit(std::chrono::seconds(3));
    WindowTest::TearDown();
  }

  // The folder that hangs, from the environment; empty (and the test
  // skipped) without it.
  static std::string stalled(const char* variable) {
    const char* value = std::getenv(variable);
    return value ? value : "";
  }

  bool sawBox(const QString& expected) {
    return waitFor([&] {
      for (const SeenBox& box : boxes.seen())
        if (box.text == expected) return true;
      return false;
    });
  }

  // Opens the big folder the script names and clicks Start while it is read.
  void openBigFolderAndStart(MainWindow& form, const std::string& folder) {
    QTest::keyClicks(control<QLineEdit>(form, MainWindow::ObjectName::searchBox), "needle");
    FolderList* folders = control<FolderList>(form, MainWindow::ObjectName::folderList);
    folders->setPath(QByteArray::fromStdString(folder));
    ASSERT_EQ(folders->pathBytes().toStdString(), folder);
    ASSERT_TRUE(control<FileList>(form, MainWindow::ObjectName::fileList)->isListing()) << "read before it opened";
    QTest::mouseClick(control<QPushButton>(form, MainWindow::ObjectName::startButton), Qt::LeftButton);
  }

  // Back where the lists were before the big folder, whole, and no run.
  void expectBackHome(MainWindow& form, const QStringList& folders, const QStringList& files) {
    EXPECT_EQ(control<FolderList>(form, MainWindow::ObjectName::folderList)->path(), text(homeFolder()));
    EXPECT_EQ(entries(*control<FolderList>(form, MainWindow::ObjectName::folderList)), folders);
    EXPECT_EQ(entries(*control<FileList>(form, MainWindow::ObjectName::fileList)), files);
    EXPECT_FALSE(control<FileList>(form, MainWindow::ObjectName::fileList)->isListing());
    EXPECT_EQ(control<QLabel>(form, MainWindow::ObjectName::fileCountLabel)->text(), "3");
    EXPECT_EQ(control<DriveList>(form, MainWindow::ObjectName::driveList)->currentText(),
              control<DriveList>(form, MainWindow::ObjectName::driveList)->selectionText());
    EXPECT_FALSE(form.searchRun().running());
    EXPECT_EQ(form.resultsWindow(), nullptr);
  }

  static void printElapsed(const char* what, const QElapsedTimer& timer) {
    std::cout << "figure: " << what << " after " << timer.elapsed() << " ms" << std::endl;
  }
};

TEST_F(StallTest, DISABLED_ASavedFolderThatHangsDoesNotKeepTheWindowFromAppearing) {
  const std::string folder = stalled("TRAWL_STALLED_FOLDER");
  if (folder.empty()) GTEST_SKIP() << "run by tests/faults/folder_stalls.sh";
  QString error;
  ASSERT_TRUE(WriteSettings(QLatin1String(kApplication), QLatin1String(kSection),
                            {{QLatin1String(kDriveKey), QStringLiteral("C:")}, {QLatin1String(kPathKey), text(folder)}},
                            &error));
  QElapsedTimer timer;
  timer.start();
  const auto form = open();
  printElapsed("window shown", timer);
  EXPECT_TRUE(form->isVisible());
  // Where the drive step left it: the home folder, its files and count.
  EXPECT_EQ(control<FolderList>(*form, MainWindow::ObjectName::folderList)->path(), text(homeFolder()));
  EXPECT_EQ(control<QLabel>(*form, MainWindow::ObjectName::fileCountLabel)->text(), "3");
  ASSERT_TRUE(sawBox("Folder not responding: " + text(folder)));
  EXPECT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(boxes.seen().front().title, "Error");

  // Asked again while it still hangs, it is reported at once.
  QElapsedTimer again;
  again.start();
  control<FolderList>(*form, MainWindow::ObjectName::folderList)->setPath(QByteArray::fromStdString(folder));
  printElapsed("second try reported", again);
  ASSERT_TRUE(waitFor([&] { return boxes.seen().size() == 2u; }));
  EXPECT_EQ(boxes.seen().back().text, "Folder not responding: " + text(folder));
  EXPECT_EQ(control<FolderList>(*form, MainWindow::ObjectName::folderList)->path(), text(homeFolder()));
}

TEST_F(StallTest, DISABLED_AFolderTheUserOpensThatHangsIsReportedAndTheListStays) {
  const std::string folder = stalled("TRAWL_STALLED_FOLDER");
  if (folder.empty()) GTEST_SKIP() << "run by tests/faults/folder_stalls.sh";
  const auto form = open();
  FolderList* folders = control<FolderList>(*form, MainWindow::ObjectName::folderList);
  const QByteArray parent = QByteArray::fromStdString(folder.substr(0, folder.rfind('/')));
  folders->setPath(parent);
  ASSERT_EQ(folders->pathBytes(), parent);
  const QString name = text(folder.substr(folder.rfind('/') + 1));
  const auto found = folders->findItems(name, Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1);

  QElapsedTimer timer;
  timer.start();
  folders->setCurrentItem(found.front());
  QTest::keyClick(folders, Qt::Key_Return);
  printElapsed("window thread back", timer);
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(boxes.seen().front().text, "Folder not responding: " + text(folder));
  EXPECT_EQ(folders->pathBytes(), parent);
  EXPECT_EQ(control<DriveList>(*form, MainWindow::ObjectName::driveList)->currentText(), control<DriveList>(*form, MainWindow::ObjectName::driveList)->selectionText());
}

// A big folder opens once its first few thousand entries are read; the
// script then holds one read of it. Past the window's patience it gets the
// box of any folder that hangs, the lists go back to the folder before it
// and the Start that waited for it is dropped; when the read ends after
// all, nothing of it shows and nothing runs.
TEST_F(StallTest, DISABLED_ABigFolderThatStallsWhileReadGoesBackAndDropsTheStartThatWaits) {
  const std::string folder = stalled("TRAWL_STALLED_BIG_FOLDER");
  if (folder.empty()) GTEST_SKIP() << "run by tests/faults/folder_stalls.sh";
  const auto form = open();
  const QStringList homeFolders = entries(*control<FolderList>(*form, MainWindow::ObjectName::folderList));
  const QStringList homeFiles = entries(*control<FileList>(*form, MainWindow::ObjectName::fileList));
  QElapsedTimer timer;
  timer.start();
  openBigFolderAndStart(*form, folder);
  ASSERT_TRUE(sawBox("Folder not responding: " + text(folder)));
  printElapsed("the big folder is not responding", timer);
  EXPECT_EQ(boxes.seen().size(), 1u);
  expectBackHome(*form, homeFolders, homeFiles);

  // Asked again while it still hangs, it is reported at once.
  control<FolderList>(*form, MainWindow::ObjectName::folderList)->setPath(QByteArray::fromStdString(folder));
  ASSERT_TRUE(waitFor([&] { return boxes.seen().size() == 2u; }));
  EXPECT_EQ(boxes.seen().back().text, "Folder not responding: " + text(folder));

  ASSERT_TRUE(PendingListing::start(&listFolder, folder).waitFor(std::chrono::seconds(30)));
  QTest::qWait(200);  // the lists' next looks at a listing that ended
  expectBackHome(*form, homeFolders, homeFiles);
  EXPECT_EQ(boxes.seen().size(), 2u);
}

// The same big folder on a slow disk: the script holds each of several reads
// of it well within the window's patience, longer than it in all. It keeps
// giving entries, so it opens whole, with no box, and the Start that waited
// for it runs on all of it.
TEST_F(StallTest, DISABLED_ABigFolderReadSlowlyOpensWholeAndTheStartThatWaitsRuns) {
  const std::string folder = stalled("TRAWL_SLOW_BIG_FOLDER");
  if (folder.empty()) GTEST_SKIP() << "run by tests/faults/folder_stalls.sh";
  const auto form = open();
  QElapsedTimer timer;
  timer.start();
  openBigFolderAndStart(*form, folder);
  ASSERT_TRUE(waitFor([&] { return form->resultsWindow() != nullptr || !boxes.seen().empty(); }));
  printElapsed("the slow big folder is searched", timer);
  EXPECT_TRUE(boxes.seen().empty()) << boxes.seen().front().text.toStdString();
  EXPECT_EQ(control<FolderList>(*form, MainWindow::ObjectName::folderList)->pathBytes().toStdString(), folder);
  EXPECT_EQ(control<FittingLabel>(*form, MainWindow::ObjectName::fileCountLabel)->wholeText(), "16384");
  ASSERT_NE(form->resultsWindow(), nullptr);
}

// The same big folder, one of whose reads fails: it goes back as a folder
// that cannot be opened does, with the reason.
TEST_F(StallTest, DISABLED_ABigFolderWhoseReadFailsPartWayGoesBackAndDropsTheStartThatWaits) {
  const std::string folder = stalled("TRAWL_FAILING_BIG_FOLDER");
  if (folder.empty()) GTEST_SKIP() << "run by tests/faults/folder_stalls.sh";
  const auto form = open();
  const QStringList homeFolders = entries(*control<FolderList>(*form, MainWindow::ObjectName::folderList));
  const QStringList homeFiles = entries(*control<FileList>(*form, MainWindow::ObjectName::fileList));
  openBigFolderAndStart(*form, folder);
  ASSERT_TRUE(sawBox(messages::folderNotOpened(text(folder), std::make_error_code(std::errc::io_error))));
  EXPECT_EQ(boxes.seen().size(), 1u);
  expectBackHome(*form, homeFolders, homeFiles);
}

// The log's disk hangs (every open of the log is held): the report shows at
// once, the window thread never waits for the append, the box saying that
// the log does not respond comes within its patience, and closing the
// window meanwhile ends it without waiting for the append.
TEST_F(StallTest, DISABLED_ALogThatHangsNeverHoldsUpTheWindow) {
  const std::string log = stalled("TRAWL_STALLED_LOG");
  if (log.empty()) GTEST_SKIP() << "run by tests/faults/folder_stalls.sh";
  logPath = log;
  dir.write("a.txt", "needle");
  const auto form = open();
  control<FolderList>(*form, MainWindow::ObjectName::folderList)->setPath(QByteArray::fromStdString(dir.path()));
  QTest::keyClicks(control<QLineEdit>(*form, MainWindow::ObjectName::searchBox), "needle");

  // The longest time the window thread went without running its timers,
  // from Start until the report is shown.
  qint64 longest = 0;
  QElapsedTimer sinceTick;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    longest = std::max(longest, sinceTick.restart());
  });
  ticker.start(5);
  sinceTick.start();
  QElapsedTimer timer;
  timer.start();
  QTest::mouseClick(control<QPushButton>(*form, MainWindow::ObjectName::startButton), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return form->resultsWindow() != nullptr; }));
  printElapsed("report shown", timer);
  QTest::qWait(100);
  longest = std::max(longest, sinceTick.elapsed());
  std::cout << "figure: window thread's longest wait from Start to the report, the log stalled: " << longest << " ms"
            << std::endl;
  EXPECT_LT(boxes.seen().size(), 1u) << "a box came before the report";

  ASSERT_TRUE(sawBox("The log is not responding: " + text(log)));
  printElapsed("the log is not responding", timer);
  EXPECT_EQ(boxes.seen().size(), 1u);
  QElapsedTimer closing;
  closing.start();
  form->close();
  printElapsed("window closed", closing);
  EXPECT_FALSE(form->isVisible());
}

TEST_F(StallTest, DISABLED_AVolumeThatHangsIsOfferedWithoutWaitAndReportedWhenPicked) {
  const std::string mount = stalled("TRAWL_STALLED_MOUNT");
  if (mount.empty()) GTEST_SKIP() << "run by tests/faults/folder_stalls.sh";
  QElapsedTimer timer;
  timer.start();
  const auto form = open();
  printElapsed("window shown", timer);
  DriveList* drives = control<DriveList>(*form, MainWindow::ObjectName::driveList);
  const QString home = drives->selectionText();
  ASSERT_GE(drives->findText(text(mount)), 0) << "the mount is not offered";

  drives->setSelectionText(text(mount));
  EXPECT_EQ(drives->selectionText(), home);
  EXPECT_EQ(drives->currentText(), home);
  EXPECT_EQ(control<FolderList>(*form, MainWindow::ObjectName::folderList)->path(), text(homeFolder()));
  ASSERT_TRUE(sawBox("Folder not responding: " + text(mount)));
  EXPECT_EQ(boxes.seen().size(), 1u);
}

}  // namespace
}  // namespace trawl::test
