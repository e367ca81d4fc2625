// The drive list made from a mount table, and the file list following the
// open folder's content.

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "ui/drivelist.h"
#include "ui/filelist.h"
#include "ui/fittinglabel.h"
#include "ui/folderlist.h"
#include "ui/resultswindow.h"
#include "support/gate.h"
#include "uitest.h"
#include "util/folderlisting.h"
#include "util/pendinglisting.h"

namespace trawl::test {
namespace {

// These tests open the real window over a temporary folder and check the drive, folder and file
// lists against each other, with the count in Label9 as a second witness. The drive tests replace
// the list's volume source with a fixed mount table, so the volumes offered do not depend on the
// machine; one test reads the real table instead. The file list tests share a fixture that opens
// one prepared folder, then change that folder on disk and wait for the list to catch up. Message
// boxes are recorded in `boxes`, so a test can also demand that none appeared.
QString text(const std::string& bytes) { return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())); }

// The entries, one per line, so that a failure reads plainly.
std::string offered(const DriveList& drives) {
  std::string texts;
  // The last entry gets its line break too, so an expected text must end in one.
  for (int i = 0; i < drives.count(); ++i) texts += drives.itemText(i).toStdString() + '\n';
  return texts;
}

const MountEntry kRoot = {"/", "/", "ext4", "/dev/vda"};

using DriveListTest = WindowTest;

TEST_F(DriveListTest, OffersTheVolumesOfTheMountTableAndADriveLetterOpensTheHomeVolume) {
  const auto form = open();
  DriveList* drives = control<DriveList>(*form, MainWindow::ObjectName::driveList);
  const FolderList* folders = control<FolderList>(*form, MainWindow::ObjectName::folderList);
  const std::string disk = dir.mkdir("disk");
  dir.write("disk/d.txt", "");
  const std::vector<MountEntry> table = {
      {"/proc", "/", "proc", "proc"},          kRoot,
      {"/dev/shm", "/", "tmpfs", "tmpfs"},     {"/media/al/Gone", "/", "vfat", "/dev/sdb1"},
      {homeFolder(), "/", "ext4", "/dev/vdb"}, {"/mnt/nas", "/", "nfs", "nas:/export"},
      {disk, "/", "ext4", "/dev/vdc"},
  };
  drives->setVolumeSource([&] { return DriveList::volumesFrom(table); });
  // The window opened on the volume of this machine that holds the home
  // folder (a tmpfs /tmp on Debian 13), shown while it stays selected.
  ASSERT_TRUE(drives->setSelectionText("C:"));
  EXPECT_EQ(offered(*drives), "/\n" + homeFolder() + "\n/media/al/Gone\n" + disk + "\n");

  ASSERT_TRUE(drives->setSelectionText(text(disk)));
  EXPECT_EQ(folders->path(), text(disk));
  EXPECT_EQ(control<QLabel>(*form, MainWindow::ObjectName::fileCountLabel)->text(), "1");
  ASSERT_TRUE(drives->setSelectionText("C:"));
  EXPECT_EQ(drives->selectionText(), text(homeFolder()));
  EXPECT_EQ(folders->path(), text(homeFolder()));
  EXPECT_EQ(control<QLabel>(*form, MainWindow::ObjectName::fileCountLabel)->text(), "3");

  // Offered from the table alone, a volume is looked at when it is picked.
  drives->setSelectionText("/media/al/Gone");
  EXPECT_EQ(drives->selectionText(), text(homeFolder()));
  EXPECT_EQ(drives->currentText(), text(homeFolder()));
  EXPECT_EQ(folders->path(), text(homeFolder()));
  ASSERT_TRUE(waitFor([&] { return !boxes.seen().empty(); }));
  EXPECT_EQ(boxes.seen().front().text, "Cannot open folder: /media/al/Gone (No such file or directory)");
}

// A plain chroot lists no "/" in its table: the root is offered all the
// same, and the store gets it as the drive, never a blank one.
TEST_F(DriveListTest, AChrootWithoutARootEntryStillOffersTheRoot) {
  const std::vector<MountEntry> table = {{"/proc", "/", "proc", "proc"}};
  {
    const auto form = open();
    DriveList* drives = control<DriveList>(*form, MainWindow::ObjectName::driveList);
    drives->setVolumeSource([&] { return DriveList::volumesFrom(table); });
    ASSERT_TRUE(drives->setSelectionText("C:"));  // leaves the volume the window opened on
    EXPECT_EQ(offered(*drives), "/\n");
    EXPECT_EQ(drives->selectionText(), "/");
    EXPECT_EQ(control<FolderList>(*form, MainWindow::ObjectName::folderList)->path(), text(homeFolder()));
    form->close();
  }
  EXPECT_EQ(stored("Drive"), "/");
  EXPECT_TRUE(boxes.seen().empty());
}

TEST(DriveListOfThisMachine, OffersTheRootFirst) {
  const QList<DriveList::Volume> volumes = DriveList::mountedVolumes();
  // This has to stop the test, since front() on an empty list is undefined.
  ASSERT_FALSE(volumes.isEmpty());
  EXPECT_EQ(volumes.front().rootPath, "/");
  for (const DriveList::Volume& volume : volumes) {
    EXPECT_FALSE(volume.rootPath.startsWith("/proc") || volume.rootPath.startsWith("/sys") ||
                 volume.rootPath.startsWith("/dev"))
        << volume.rootPath.toStdString();
  }
}

class FileListFollowsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    folder = dir.mkdir("followed");
    dir.write("followed/a.txt", "needle");
    form = open();
    control<FolderList>(*form, MainWindow::ObjectName::folderList)->setPath(QByteArray::fromStdString(folder));
    files = control<FileList>(*form, MainWindow::ObjectName::fileList);
    count = control<QLabel>(*form, MainWindow::ObjectName::fileCountLabel);
  }

  bool shows(const QStringList& names) {
    // List and count are tested together on each try, so a moment when only one has been updated
    // does not pass. The comparison is exact in order as well, and an empty list needs the count
    // "0".
    return waitFor([&] { return entries(*files) == names && count->text() == QString::number(names.size()); });
  }

  std::string folder;
  std::unique_ptr<MainWindow> form;
  // Both pointers belong to the window and are valid only as long as `form` is.
  FileList* files = nullptr;
  QLabel* count = nullptr;
};

TEST_F(FileListFollowsTest, FilesMadeRenamedAndRemovedInTheOpenFolderShowWithTheirCount) {
  ASSERT_TRUE(shows({"a.txt"}));
  dir.write("followed/B.TXT", "");
  dir.write("followed/notes.md", "");
  dir.write("followed/.hidden.txt", "");
  EXPECT_TRUE(shows({"a.txt", "B.TXT"}));
  ASSERT_EQ(std::rename(dir.file("followed/a.txt").c_str(), dir.file("followed/c.txt").c_str()), 0);
  EXPECT_TRUE(shows({"B.TXT", "c.txt"}));
  ASSERT_EQ(::unlink(dir.file("followed/B.TXT").c_str()), 0);
  EXPECT_TRUE(shows({"c.txt"}));
  EXPECT_EQ(*form->fileNames(), FileNames({"c.txt"}));
  // Many at once: the last state is what shows.
  for (int i = 0; i < 200; ++i) dir.write("followed/n" + std::to_string(1000 + i) + ".txt", "");
  for (int i = 0; i < 199; ++i)
    ASSERT_EQ(::unlink(dir.file("followed/n" + std::to_string(1000 + i) + ".txt").c_str()), 0);
  EXPECT_TRUE(shows({"c.txt", "n1199.txt"}));
}

TEST_F(FileListFollowsTest, AFolderThatGoesAwayShowsNoFiles) {
  ASSERT_TRUE(shows({"a.txt"}));
  // The file goes first because rmdir removes only an empty folder.
  ASSERT_EQ(::unlink(dir.file("followed/a.txt").c_str()), 0);
  ASSERT_EQ(::rmdir(folder.c_str()), 0);
  EXPECT_TRUE(shows({}));
  EXPECT_TRUE(boxes.seen().empty());
}

// Only the open folder is followed.
TEST_F(FileListFollowsTest, TheFolderLeftIsNoLongerFollowed) {
  const std::string other = dir.mkdir("other");
  dir.write("other/o.txt", "");
  control<FolderList>(*form, MainWindow::ObjectName::folderList)->setPath(QByteArray::fromStdString(other));
  dir.write("followed/late.txt", "");
  dir.write("other/p.txt", "");
  EXPECT_TRUE(shows({"o.txt", "p.txt"}));
}

TEST_F(FileListFollowsTest, ARunGoingKeepsTheListItTookAtStart) {
  ASSERT_TRUE(shows({"a.txt"}));
  bool listedWhilePaused = false;
  boxes.setWhileOpen([&](QMessageBox&) {
    dir.write("followed/b.txt", "needle too");
    listedWhilePaused = shows({"a.txt", "b.txt"});
  });
  QTest::keyClicks(control<QLineEdit>(*form, MainWindow::ObjectName::searchBox), "needle");
  QTest::mouseClick(control<QPushButton>(*form, MainWindow::ObjectName::startButton), Qt::LeftButton);
  QTest::mouseClick(control<QPushButton>(*form, MainWindow::ObjectName::pauseButton), Qt::LeftButton);
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_TRUE(listedWhilePaused);
  ASSERT_TRUE(waitFor([&] { return form->resultsWindow() != nullptr; }));
  const QString report = form->resultsWindow()->reportView()->toPlainText();
  EXPECT_TRUE(report.contains(text(folder + "/a.txt")));
  EXPECT_FALSE(report.contains(text(folder + "/b.txt"))) << report.toStdString();
}

// The event masks of this process's inotify watches on `folder`, as the
// kernel tells them in /proc.
std::vector<std::uint32_t> watchMasksOn(const std::string& folder) {
  struct stat folderStatus {};
  if (::stat(folder.c_str(), &folderStatus) != 0) return {};
  std::vector<std::uint32_t> masks;
  for (const auto& descriptor : std::filesystem::directory_iterator("/proc/self/fdinfo")) {
    std::ifstream info(descriptor.path());
    for (std::string line; std::getline(info, line);) {
      unsigned long inode = 0;
      unsigned mask = 0;
      if (std::sscanf(line.c_str(), "inotify wd:%*x ino:%lx sdev:%*x mask:%x", &inode, &mask) == 2 &&
          inode == folderStatus.st_ino)
        masks.push_back(mask);
    }
  }
  return masks;
}

// An event that a file of the folder sends (opened, read, closed, its
// attributes changed) would have the kernel look the watched folder up on
// every open, read and close of a file in it: each file of a run would pay
// for the watch.
TEST_F(FileListFollowsTest, TheWatchAsksForNoEventThatAFileOfTheFolderSends) {
  ASSERT_TRUE(shows({"a.txt"}));
  const std::vector<std::uint32_t> masks = watchMasksOn(folder);
  ASSERT_FALSE(masks.empty()) << "the folder is not watched";
  constexpr std::uint32_t kFromFiles = IN_ACCESS | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE | IN_OPEN;
  for (const std::uint32_t mask : masks) EXPECT_EQ(mask & kFromFiles, 0u) << "mask " << std::hex << mask;
}

TEST_F(FileListFollowsTest, AFolderWhoseNameIsNotUtf8IsFollowedToo) {
  const std::string odd = dir.mkdir("d\xe9j\xe0");
  control<FolderList>(*form, MainWindow::ObjectName::folderList)->setPath(QByteArray::fromStdString(odd));
  ASSERT_TRUE(shows({}));
  dir.write("d\xe9j\xe0/new.txt", "");
  EXPECT_TRUE(shows({"new.txt"}));
}

// The listing of a big folder held once it has given many entries, until
// the test has done what it does meanwhile: however fast the rest would be
// read, the window goes on before it is.
Gate* g_restOfListing = nullptr;
FolderEntries listHeldPartWay(const std::string& folder, std::error_code* error, const std::function<void()>& onMany) {
  return listFolder(folder, error, [&] {
    if (onMany) onMany();
    if (g_restOfListing) g_restOfListing->pass();
  });
}

// A folder of more entries than the window waits for opens at once; its
// lists fill when it has been read, with its files and their count as
// after any folder change, and a Start clicked meanwhile takes the folder
// whole, unless Stop comes first.
class BigFolderTest : public FileListFollowsTest {
 protected:
  void SetUp() override {
    g_restOfListing = &restOfListing;
    setWindowFolderLister(&listHeldPartWay);
    FileListFollowsTest::SetUp();
    big = dir.mkdir("big");
    dir.mkdir("big/Sub");
    for (int i = 0; i < total; ++i) {
      const std::string name = "n" + std::to_string(10000 + i) + ".txt";
      const bool found = i % 4000 == 3999;
      dir.write("big/" + name, found ? "a needle" : "hay");
      names << QString::fromStdString(name);
      if (found) report += big + "/" + name + "\n";
    }
    QTest::keyClicks(control<QLineEdit>(*form, MainWindow::ObjectName::searchBox), "needle");
    folders = control<FolderList>(*form, MainWindow::ObjectName::folderList);
  }

  void openBigAndClick(std::initializer_list<const char*> buttons) {
    folders->setPath(QByteArray::fromStdString(big));
    ASSERT_EQ(folders->pathBytes().toStdString(), big);
    ASSERT_TRUE(files->isListing()) << "listed before the window went on";
    for (const char* button : buttons) QTest::mouseClick(control<QPushButton>(*form, button), Qt::LeftButton);
    restOfListing.release();
  }

  void TearDown() override {
    restOfListing.release();
    setWindowFolderLister(&listFolder);
    g_restOfListing = nullptr;
    FileListFollowsTest::TearDown();
  }

  bool listsFilled(const MainWindow& window) {
    return entries(*control<FileList>(window, MainWindow::ObjectName::fileList)) == names &&
           control<FittingLabel>(window, MainWindow::ObjectName::fileCountLabel)->wholeText() ==
               QString::number(total) &&
           entries(*control<FolderList>(window, MainWindow::ObjectName::folderList)).last() == "Sub";
  }

  // Enough beyond what the window waits for that the rest is still being
  // read when it goes on.
  const int total = static_cast<int>(kManyEntries) * 4;
  Gate restOfListing;
  std::string big;
  QStringList names;
  std::string report;
  FolderList* folders = nullptr;
};

TEST_F(BigFolderTest, FillsBothListsOnceReadAndAStartClickedMeanwhileTakesItWhole) {
  openBigAndClick({MainWindow::ObjectName::startButton});
  ASSERT_TRUE(waitFor([&] { return form->resultsWindow() != nullptr; }));
  EXPECT_EQ(form->resultsWindow()->reportView()->toPlainText().toStdString(),
            "Trawlmark Results for \"needle\":\n\n" + report + "\nGenerated at 12:00:00 pm");
  EXPECT_TRUE(listsFilled(*form));
  EXPECT_TRUE(boxes.seen().empty());
}

// Its watch is added off the window thread, and the list follows it from
// then on: the first change shows once the watch is in place, the second
// through the watch itself.
TEST_F(BigFolderTest, ItIsFollowedOnceListed) {
  openBigAndClick({});
  ASSERT_TRUE(waitFor([&] { return listsFilled(*form); }));
  for (const char* name : {"zz1.txt", "zz2.txt"}) {
    dir.write(std::string("big/") + name, "");
    EXPECT_TRUE(waitFor([&] { return entries(*files).contains(QString::fromUtf8(name)); })) << name;
  }
}

// Named on the command line, it is the folder open when the window shows.
TEST_F(BigFolderTest, GivenAtStartItIsOpenWhenTheWindowShowsAndFillsOnceRead) {
  form.reset();
  form = open(true, QByteArray::fromStdString(big));
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(control<FolderList>(*form, MainWindow::ObjectName::folderList)->pathBytes().toStdString(), big);
  restOfListing.release();
  EXPECT_TRUE(waitFor([&] { return listsFilled(*form); }));
  EXPECT_TRUE(boxes.seen().empty());
}

TEST_F(BigFolderTest, AStopClickedWhileItIsReadDropsTheStartThatWaits) {
  openBigAndClick({MainWindow::ObjectName::startButton, MainWindow::ObjectName::stopButton});
  ASSERT_TRUE(waitFor([&] { return listsFilled(*form); }));
  QCoreApplication::processEvents();
  EXPECT_FALSE(form->searchRun().running());
  EXPECT_EQ(form->resultsWindow(), nullptr);
}

// Another folder opened while a Start waits for the big one: the Start was
// for the big folder, so no run comes, not even once a later listing ends.
TEST_F(BigFolderTest, AnotherFolderOpenedWhileAStartWaitsDropsThatStart) {
  openBigAndClick({MainWindow::ObjectName::startButton});
  folders->setPath(QByteArray::fromStdString(dir.path()));
  folders->setPath(QByteArray::fromStdString(big));
  restOfListing.release();
  ASSERT_TRUE(waitFor([&] { return listsFilled(*form); }));
  QCoreApplication::processEvents();
  EXPECT_FALSE(form->searchRun().running());
  EXPECT_EQ(form->resultsWindow(), nullptr);
}

// Every entry of the folder list ends in "…" where the list ends, whatever
// its depth: the list never scrolls sideways, so the root and the indents
// that show the tree stay in sight.
TEST_F(FileListFollowsTest, TheFolderListCutsEveryLongNameWithAnEllipsisAndNeverScrollsSideways) {
  const std::string longName(120, 'w');
  const std::string deep = dir.mkdir(longName + "1");
  dir.mkdir(longName + "1/" + longName + "2");
  dir.mkdir(longName + "1/short");
  FolderList* folders = control<FolderList>(*form, MainWindow::ObjectName::folderList);
  folders->setPath(QByteArray::fromStdString(deep));
  folders->show();
  for (int row = 0; row < folders->count(); ++row) {
    folders->setCurrentRow(row);
    folders->scrollToItem(folders->item(row));
    QCoreApplication::processEvents();
    SCOPED_TRACE(folders->item(row)->text().toStdString());
    EXPECT_EQ(folders->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(folders->visualItemRect(folders->item(0)).left(), 0);
    EXPECT_LE(folders->visualItemRect(folders->item(row)).right(), folders->viewport()->width());
  }
}

}  // namespace
}  // namespace trawl::test
