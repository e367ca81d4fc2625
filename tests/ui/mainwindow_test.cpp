// The main window: start-up from the store, the drive, folder and file
// lists, Help, and what closing leaves in the store.

#include <QCheckBox>
#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <unistd.h>

#include <cstdlib>
#include <ostream>

#include "settings/settings.h"
#include "ui/drivelist.h"
#include "ui/drivevolumes.h"
#include "ui/filelist.h"
#include "ui/fittinglabel.h"
#include "ui/folderlist.h"
#include "uitest.h"
#include "util/paths.h"

namespace trawl::test {
namespace {

// Runs the real main window against folders, stored settings and volumes that the test lays out,
// and checks what the controls, the recorded message boxes and the store hold afterwards. A test
// first makes its files under `dir` and, where it needs them, writes settings with `store`; then
// it opens the window, since start-up is what reads both. `Controls` gathers the widgets to look
// at, while `openEntry` and `dropOn` act as a user's mouse would. Tests of what closing saves run
// in two stages, one window closed and gone before the store is read or the next window opens.
QString home() { return QString::fromStdString(homeFolder()); }
QString text(const std::string& path) { return QString::fromStdString(path); }

// The drive text of the offered volume that holds the home folder. Not
// QStorageInfo's root: that is not "/" where the mount table lists no "/", as
// in a plain chroot.
QString homeVolume() {
  // The expected drive is worked out from the volumes mounted at run time, because which of them
  // holds the home folder differs from machine to machine.
  std::vector<std::string> roots;
  for (const DriveList::Volume& volume : DriveList::mountedVolumes()) roots.push_back(volume.rootPath.toStdString());
  return driveText(text(volumeHoldingFolder(roots, QFile::encodeName(home()))));
}

// Where the folder list's chain starts: "/", on Windows the system drive's
// root, which holds the tests' home folder.
QString root() { return QDir::toNativeSeparators(QDir::rootPath()); }

// Has to run before the window is opened, which is when the values are read. A failed ASSERT
// leaves just this helper, not the calling test, and needs the void return type.
void store(const QString& keepLog, const QString& drive, const QString& path) {
  QString error;
  ASSERT_TRUE(WriteSettings(QLatin1String(kApplication), QLatin1String(kSection),
                            {{QLatin1String(kKeepLogKey), keepLog},
                             {QLatin1String(kDriveKey), drive},
                             {QLatin1String(kPathKey), path}},
                            &error))
      << error.toStdString();
}

// Looks the controls up once, by object name. The pointers are borrowed from the form, so a
// Controls must not be used after its form is destroyed; the tests declare it after the form, in
// the same scope.
struct Controls {
  explicit Controls(const MainWindow& form)
      : drive(control<DriveList>(form, MainWindow::ObjectName::driveList)),
        folder(control<FolderList>(form, MainWindow::ObjectName::folderList)),
        files(control<FileList>(form, MainWindow::ObjectName::fileList)),
        count(control<QLabel>(form, MainWindow::ObjectName::fileCountLabel)),
        keepLog(control<QCheckBox>(form, MainWindow::ObjectName::keepLogBox)) {}
  DriveList* drive;
  FolderList* folder;
  FileList* files;
  QLabel* count;
  QCheckBox* keepLog;
};

// Double-clicks the folder list's entry with this text.
void openEntry(FolderList& list, const QString& entry) {
  // Exactly one match is required: with none, front() would have nothing to return, and with two
  // the click could land on the wrong folder.
  const auto found = list.findItems(entry, Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1) << entry.toStdString();
  // The rectangle is in the viewport's coordinates, which is why the clicks go to list.viewport()
  // and not to the list. The entry must be scrolled into view beforehand, as nothing here scrolls
  // to it.
  const QRect rect = list.visualItemRect(found.front());
  // A plain click comes first, as from a user's hand, so the row is the current one by the time
  // the double click arrives.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rect.center());
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, rect.center());
}

using MainWindowTest = WindowTest;

// Nothing is stored beforehand, so what shows here are the defaults that the fallback tests below
// expect again.
TEST_F(MainWindowTest, FirstStartOpensTheHomeFolderWithKeepLogTicked) {
  const auto form = open();
  const Controls c(*form);

  EXPECT_TRUE(c.keepLog->isChecked());
  EXPECT_EQ(c.drive->selectionText(), homeVolume());
  EXPECT_EQ(c.folder->path(), home());
  // Hidden names, other patterns and a folder named *.txt left out; a link
  // to a text file kept; sorted ignoring case.
  EXPECT_EQ(entries(*c.files), QStringList({"A.TXT", "b.txt", "link.txt"}));
  EXPECT_EQ(c.count->text(), "3");
  // The folders between the root and "home" depend on where the test's folder lies, so just the
  // two ends are checked. With home at /tmp/t/home the entries would be "/", "tmp", "t", "home",
  // "docs.txt", "Sub", "sub2": seven, of which mid(3) gives the last four. "docs.txt" is the
  // folder that the file list leaves out.
  const QStringList folders = entries(*c.folder);
  EXPECT_EQ(folders.front(), root());
  EXPECT_EQ(folders.mid(folders.size() - 4), QStringList({"home", "docs.txt", "Sub", "sub2"}));
  EXPECT_EQ(form->focusWidget(), c.folder);
  EXPECT_TRUE(boxes.seen().empty());
}

TEST_F(MainWindowTest, RestoresTheStoredValues) {
  const std::string folder = dir.mkdir("a folder with spaces");
  dir.write("a folder with spaces/x.txt", "x");
  // "C:" taken alone leads to the home folder, so finding the stored folder open shows that the
  // stored path has the last word.
  store("0", "C:", text(folder));

  const auto form = open();
  const Controls c(*form);
  EXPECT_FALSE(c.keepLog->isChecked());
  EXPECT_EQ(c.folder->path(), text(folder));
  EXPECT_EQ(entries(*c.files), QStringList({"x.txt"}));
  EXPECT_EQ(c.count->text(), "1");
}

// Each row spoils one of the three values and leaves the others usable ("1", "C:" and an empty
// path), so a failing row points at the value that was not handled.
struct UnusableCase {
  const char* name;
  const char* keepLog;
  const char* drive;
  const char* path;  // under the test's folder unless empty
};
// GoogleTest finds this overload through the type's namespace, so it has to stay beside the
// struct. Without it a failure would print the raw bytes of the row, which are mostly pointers.
void PrintTo(const UnusableCase& c, std::ostream* os) { *os << c.name; }

// WindowTest already brings the testing::Test base, so the parameter is added with
// WithParamInterface; TestWithParam would bring a second one.
class UnusableStoredValuesTest : public WindowTest, public testing::WithParamInterface<UnusableCase> {};

// Each falls back to its default; the window opens as on a first start.
TEST_P(UnusableStoredValuesTest, FallBackToTheHomeFolder) {
  // Written for all rows, though just FolderIsAFile names it. Nothing makes "gone", so that path
  // stays missing.
  dir.write("plain.txt", "not a folder");
  const UnusableCase& row = GetParam();
  // An empty path in the row is stored as an empty value; any other is placed under the test's
  // folder, so "gone" becomes dir.file("gone").
  store(row.keepLog, row.drive, *row.path ? text(dir.file(row.path)) : QString());

  const auto form = open();
  const Controls c(*form);
  EXPECT_TRUE(c.keepLog->isChecked());
  EXPECT_EQ(c.drive->selectionText(), homeVolume());
  EXPECT_EQ(c.folder->path(), home());
  EXPECT_EQ(c.count->text(), "3");
}

// GoogleTest builds the test names from the last argument: the row names must be unique and hold
// nothing but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, UnusableStoredValuesTest,
    testing::Values(UnusableCase{"KeepLogNeitherZeroNorOne", "yes", "C:", ""},
                    UnusableCase{"FolderGone", "1", "C:", "gone"},
                    UnusableCase{"FolderIsAFile", "1", "C:", "plain.txt"},
                    UnusableCase{"NoSuchVolume", "1", "/no/such/volume", ""},
                    UnusableCase{"OtherDriveLetter", "1", "q:", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, WindowAndLayout) {
  const auto form = open();
  EXPECT_EQ(form->windowTitle(), "Trawl Mark");
  // Equal minimum and maximum sizes are what keeps the user from resizing the window.
  EXPECT_EQ(form->minimumSize(), QSize(400, 152));
  EXPECT_EQ(form->maximumSize(), QSize(400, 152));
  // The mask is nonzero as soon as one of the two flags is set, so this demands that both are
  // absent.
  EXPECT_FALSE(form->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(form->windowFlags() & Qt::WindowCloseButtonHint);
  // QIcon may hand out a smaller pixmap than asked for but does not enlarge one, so this fails if
  // the icon has no image of at least 32 by 32.
  EXPECT_EQ(form->windowIcon().pixmap(32, 32).size(), QSize(32, 32));

  // The one place that spells the object names out: tools outside the
  // program find the window and its controls by them, so they never change.
  EXPECT_EQ(form->objectName(), "Form1");
  // The rectangle is x, y, width and height in twips, not two corners.
  struct Place {
    const char* name;
    QRect twips;
  };
  const Place places[] = {
      {"Dir1", {120, 120, 1575, 1665}},     {"Drive1", {120, 1850, 1575, 315}},
      {"File1", {1800, 120, 1575, 2040}},   {"Label4", {3480, 120, 495, 255}},
      {"Text2", {4200, 120, 1695, 285}},    {"Command1", {3480, 600, 735, 255}},
      {"Command3", {4320, 600, 735, 255}},  {"Command2", {5160, 600, 735, 255}},
      {"Label8", {3720, 840, 1095, 255}},   {"Label9", {4920, 840, 375, 255}},
      {"Label5", {3480, 1200, 855, 255}},   {"Label1", {4440, 1200, 1455, 255}},
      {"Label6", {3480, 1560, 1095, 255}},  {"Label2", {4560, 1560, 495, 255}},
      {"Label7", {5040, 1560, 255, 255}},   {"Label3", {5400, 1560, 495, 255}},
      {"Check1", {3480, 1920, 1095, 255}},  {"Command4", {4560, 1920, 615, 255}},
  };
  // Geometry is relative to the parent widget, so moving a control into a nested container would
  // change these numbers even if it looked the same on screen. Drive1 becomes x 8, y 123, 105 wide
  // and 21 high; its 1850 is the one value in the table that 15 does not divide.
  for (const Place& place : places) {
    const QWidget* widget = control<QWidget>(*form, place.name);
    ASSERT_NE(widget, nullptr) << place.name;
    const QRect& t = place.twips;
    // 15 twips to the pixel, halves away from zero (1850 twips: 123.3 px).
    const QRect expected(qRound(t.x() / 15.0), qRound(t.y() / 15.0), qRound(t.width() / 15.0),
                         qRound(t.height() / 15.0));
    EXPECT_EQ(widget->geometry(), expected) << place.name;
  }

  // With the stand-in fonts every caption still fits its control, whole.
  // TRAWL_TEST_FONT names the one font the run was given (see tests/e2e).
  if (const char* only = std::getenv("TRAWL_TEST_FONT")) {
    // QFontInfo tells the font really in use, where QFont would repeat the one asked for. A font
    // that failed to load is noticed here, before the widths below are measured with a substitute.
    ASSERT_EQ(QFontInfo(form->font()).family(), QLatin1String(only));
  }
  // The label's own answer is not enough: the shown text is also compared with the whole one and
  // measured against the room inside the label's margins.
  for (const FittingLabel* label : form->findChildren<FittingLabel*>()) {
    EXPECT_FALSE(label->isCut()) << label->objectName().toStdString();
    EXPECT_EQ(label->text(), label->wholeText()) << label->objectName().toStdString();
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
        << label->text().toStdString();
  }
  // QAbstractButton takes in the check box as well as the push buttons. The comparison is strict,
  // so a caption exactly as wide as its control fails.
  for (const QAbstractButton* button : form->findChildren<QAbstractButton*>())
    EXPECT_LT(button->fontMetrics().horizontalAdvance(button->text()), button->width()) << button->text().toStdString();

  // In a dialog, Return presses a default or auto-default button even while the focus is in
  // another control, which could set off an action the user did not aim at.
  for (const QPushButton* button : form->findChildren<QPushButton*>())
    EXPECT_FALSE(button->autoDefault() || button->isDefault()) << button->text().toStdString();
  EXPECT_EQ(control<QCheckBox>(*form, MainWindow::ObjectName::keepLogBox)->toolTip(), text(logPath));
}

// The focus chain is a ring through all widgets of the window, labels and disabled controls
// included. The walk starts at the folder list, ends on coming back to it, and keeps just what Tab
// would stop at. Stop and Pause are in the expected order, so they must be enabled even with no
// run going. A new control that takes Tab focus fails here until it is given its place.
TEST_F(MainWindowTest, TabGoesThroughTheControlsInOrder) {
  const auto form = open();
  QStringList order;
  QWidget* widget = control<QWidget>(*form, MainWindow::ObjectName::folderList);
  do {
    if (widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) && widget != form.get())
      order << widget->objectName();
    widget = widget->nextInFocusChain();
  } while (widget->objectName() != MainWindow::ObjectName::folderList);
  EXPECT_EQ(order, QStringList({MainWindow::ObjectName::folderList, MainWindow::ObjectName::startButton, MainWindow::ObjectName::driveList, MainWindow::ObjectName::searchBox, MainWindow::ObjectName::stopButton, MainWindow::ObjectName::pauseButton, MainWindow::ObjectName::helpButton, MainWindow::ObjectName::keepLogBox}));
}

TEST_F(MainWindowTest, HelpShowsItsTextWithTheRealLogPathInAnErrorBox) {
  const auto form = open();
  QTest::mouseClick(control<QPushButton>(*form, MainWindow::ObjectName::helpButton), Qt::LeftButton);
  // There is no wait for the box: it must have been recorded by the time the click returns. Its
  // text is compared letter for letter below, so a change of wording in the program needs the same
  // change here.
  ASSERT_EQ(boxes.seen().size(), 1u);
  const SeenBox& box = boxes.seen().front();
  EXPECT_EQ(box.title, "Error");
  EXPECT_EQ(box.icon, QMessageBox::Critical);
  EXPECT_EQ(box.buttons, 1);
  // The log where the run appends to it, not on a drive this platform has not.
  EXPECT_EQ(box.text,
            "The general purpose for this program, is to search an entire list of text files (.TXT), in one "
            "directory, for a certain sting of text. You can keep log files (" +
                QString::fromStdString(logPath) +
                "), and you can pause the actions of the process. Remember, that it could take a long time to "
                "search through many different text files, especially large ones, and you may want to turn on "
                "the log, for bigger jobs.");
}

// Each step is checked before any further event is handled.
TEST_F(MainWindowTest, OpeningAFolderUpdatesTheFileListAtOnce) {
  const auto form = open();
  const Controls c(*form);

  // Sub holds no text files, so both the list and the count must drop from three to nothing.
  openEntry(*c.folder, "Sub");
  EXPECT_EQ(c.folder->path(), text(fullPath(homeFolder(), "Sub")));
  EXPECT_TRUE(entries(*c.files).isEmpty());
  EXPECT_EQ(c.count->text(), "0");

  // With Sub open, the list still shows the folders above it, so the parent can be picked from
  // there. This time it is opened with the keyboard rather than by a double click.
  c.folder->setCurrentRow(static_cast<int>(entries(*c.folder).indexOf("home")));
  QTest::keyClick(c.folder, Qt::Key_Return);
  EXPECT_EQ(c.folder->path(), home());
  EXPECT_EQ(c.count->text(), "3");

  // The path goes in as bytes in the file system's encoding and must come back both as text and as
  // the same bytes.
  c.folder->setPath(QFile::encodeName(root()));
  EXPECT_EQ(c.folder->path(), root());
  EXPECT_EQ(c.folder->pathBytes(), QFile::encodeName(root()));
  // An empty path is ignored: the root opened just before stays open.
  c.folder->setPath("");
  EXPECT_EQ(c.folder->path(), root());
}

TEST_F(MainWindowTest, AFolderWhoseNameIsNotUtf8IsOpenedByItsBytes) {
  // The bytes e9 and e0 are not valid UTF-8 where they stand in this name, so the name has no
  // exact text form.
  const std::string folder = dir.mkdir("d\xe9j\xe0");
  dir.write("d\xe9j\xe0/inside.txt", "x");
  const auto form = open();
  const Controls c(*form);
  c.folder->setPath(QByteArray::fromStdString(dir.path()));

  // The list shows replacement characters for the two odd bytes, and such text cannot be turned
  // back into the name. The folder opens only if the entry leads back to the original bytes, which
  // the next two checks compare.
  openEntry(*c.folder, QString::fromUtf8("d\xe9j\xe0"));
  EXPECT_EQ(c.folder->pathBytes(), QByteArray::fromStdString(folder));
  EXPECT_EQ(form->folderPath(), folder);
  EXPECT_EQ(entries(*c.files), QStringList({"inside.txt"}));
}

// Closing stores the folder so that the next start opens the same bytes.
TEST_F(MainWindowTest, AFolderWhoseNameIsNotUtf8IsRestoredAtTheNextStart) {
  // Besides the odd byte the name has a space and a "%", so whatever form the store gives that
  // byte must not confuse it with a "%" that belongs to the name.
  const std::string folder = dir.mkdir("caf\xe9 100%");
  dir.write("caf\xe9 100%/inside.txt", "x");
  {
    // The block ends the first window's life before the second one opens, so the folder can reach
    // the second window only through the store.
    const auto form = open();
    control<FolderList>(*form, MainWindow::ObjectName::folderList)->setPath(QByteArray::fromStdString(folder));
    form->close();
  }
  const auto form = open();
  EXPECT_EQ(control<FolderList>(*form, MainWindow::ObjectName::folderList)->pathBytes(), QByteArray::fromStdString(folder));
  EXPECT_EQ(entries(*control<FileList>(*form, MainWindow::ObjectName::fileList)), QStringList({"inside.txt"}));
  EXPECT_TRUE(boxes.seen().empty());
}

TEST_F(MainWindowTest, AFolderThatCannotBeOpenedIsReportedAndTheListStays) {
  const std::string gone = dir.mkdir("gone");
  const auto form = open();
  const Controls c(*form);
  // The parent is listed while "gone" still exists, and the folder is removed after that. This
  // order leaves an entry in the list whose folder is no longer there; the other way round there
  // would be nothing to double-click.
  c.folder->setPath(QByteArray::fromStdString(dir.path()));
  ASSERT_EQ(::rmdir(gone.c_str()), 0);

  openEntry(*c.folder, "gone");
  // The parent stays open, so a failed opening must not leave the list half changed.
  EXPECT_EQ(c.folder->path(), text(dir.path()));
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(boxes.seen().front().title, "Error");
  EXPECT_EQ(boxes.seen().front().icon, QMessageBox::Critical);
  EXPECT_EQ(boxes.seen().front().text, "Cannot open folder: " + text(gone) + " (No such file or directory)");
}

TEST_F(MainWindowTest, AFolderFromTheCommandLineOpensInPlaceOfTheStoredOneAndIsStored) {
  const QString storedFolder = text(dir.mkdir("stored"));
  const QString given = text(dir.mkdir("given"));
  dir.write("given/g.txt", "g");
  store("1", "C:", storedFolder);
  {
    // The given folder takes the stored one's place for this start and, once the window closes, in
    // the store too. The stored folder exists and would have opened, so it is not passed over for
    // being unusable.
    const auto form = open(true, QFile::encodeName(given));
    const Controls c(*form);
    EXPECT_EQ(c.folder->path(), given);
    EXPECT_EQ(entries(*c.files), QStringList({"g.txt"}));
    EXPECT_EQ(c.count->text(), "1");
    EXPECT_EQ(c.drive->selectionText(), homeVolume());
    form->close();
  }
  EXPECT_EQ(stored(kPathKey), given);
  EXPECT_TRUE(boxes.seen().empty());
}

// `reason` is the part in brackets at the end of the message, the system's own text for the error.
struct GivenFolderCase {
  const char* name;
  const char* path;  // under the test's folder
  const char* reason;
};
void PrintTo(const GivenFolderCase& c, std::ostream* os) { *os << c.name; }

class UnusableGivenFolderTest : public WindowTest, public testing::WithParamInterface<GivenFolderCase> {};

// The stored folder opens, and the box says what the returned text says.
TEST_P(UnusableGivenFolderTest, OpensTheStoredFolderAndSaysWhy) {
  const QString storedFolder = text(dir.mkdir("stored"));
  dir.write("plain.txt", "not a folder");
  store("1", "C:", storedFolder);
  const QString given = text(dir.file(GetParam().path));

  // The window is made and loaded by hand because the test needs the text that load returns.
  const auto form = std::make_unique<MainWindow>();
  const QString problem = form->load(QFile::encodeName(given));
  form->show();
  EXPECT_EQ(problem, "Cannot open folder: " + given + " (" + GetParam().reason + ")");
  EXPECT_EQ(control<FolderList>(*form, MainWindow::ObjectName::folderList)->path(), storedFolder);
  // The returned text is there at once, but the box may come up only when events are handled,
  // hence the wait.
  ASSERT_TRUE(waitFor([&] { return !boxes.seen().empty(); }));
  EXPECT_EQ(boxes.seen().front().title, "Error");
  EXPECT_EQ(boxes.seen().front().icon, QMessageBox::Critical);
  EXPECT_EQ(boxes.seen().front().text, problem);
}

// The two reasons are the system's texts for ENOENT and ENOTDIR, so a file given in place of a
// folder is told apart from a missing path.
INSTANTIATE_TEST_SUITE_P(Rows, UnusableGivenFolderTest,
                         testing::Values(GivenFolderCase{"Missing", "gone", "No such file or directory"},
                                         GivenFolderCase{"AFile", "plain.txt", "Not a directory"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Drags `data` onto the window as a file manager would and drops it there
// when the window takes it; whether it did.
bool dropOn(MainWindow& form, const QMimeData& data) {
  // sendEvent delivers at once, so the window has dealt with the drop when this function returns.
  // The events only point to `data`, which the caller keeps alive for that long.
  const QPoint middle = form.rect().center();
  QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&form, &enter);
  // A refused drag gets no drop event, just as in a real drag, where the system would not deliver
  // one.
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(middle), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&form, &drop);
  return true;
}

struct DropCase {
  const char* name;
  std::vector<const char*> urls;  // "@" stands for the test's folder
  const char* text;               // plain text dragged, when not null
  bool accepted;
  // Empty when the drop is refused, which means that the folder open before must still be open.
  const char* opened;  // the folder list's path after the drop, "@" as above
};
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class DropTest : public WindowTest, public testing::WithParamInterface<DropCase> {};

TEST_P(DropTest, OpensTheFolderOfWhatWasDropped) {
  dir.mkdir("notes");
  dir.write("notes/n.txt", "n");
  const DropCase& row = GetParam();
  // With the test's folder at /tmp/t, "@/notes" becomes "/tmp/t/notes".
  const auto resolve = [&](const char* s) { return QString::fromUtf8(s).replace("@", text(dir.path())); };
  // A file URL holds the path with '/', after a '/' on Windows too.
  const QString folderUrl = QUrl::fromLocalFile(text(dir.path())).toString();
  const auto resolveUrl = [&](const char* s) { return QString::fromUtf8(s).replace("file://@", folderUrl); };
  const auto form = open();
  const Controls c(*form);
  const QString before = c.folder->path();

  QMimeData data;
  QList<QUrl> urls;
  for (const char* url : row.urls) urls << QUrl(resolveUrl(url));
  // Left unset for the plain text row: even an empty URL list could make the drag look as if it
  // offered URLs.
  if (!urls.isEmpty()) data.setUrls(urls);
  if (row.text) data.setText(QString::fromUtf8(row.text));
  EXPECT_EQ(dropOn(*form, data), row.accepted);
  EXPECT_EQ(c.folder->path(), *row.opened ? QDir::toNativeSeparators(resolve(row.opened)) : before);
  // Both accepted rows end in "notes", whether the folder or the file in it was dropped, so one
  // expected list serves them.
  if (row.accepted) {
    EXPECT_EQ(entries(*c.files), QStringList({"n.txt"}));
  }
  // A refused drop is silent, too: the window turns it down without a box.
  EXPECT_TRUE(boxes.seen().empty());
}

// The refused rows differ from a good drop in one way: two folders at once, a folder that is not
// local, and the path of an existing folder dragged as text rather than as a URL.
INSTANTIATE_TEST_SUITE_P(
    Rows, DropTest,
    testing::Values(DropCase{"Folder", {"file://@/notes"}, nullptr, true, "@/notes"},
                    DropCase{"FileOpensItsFolder", {"file://@/notes/n.txt"}, nullptr, true, "@/notes"},
                    DropCase{"TwoFolders", {"file://@/notes", "file://@"}, nullptr, false, ""},
                    DropCase{"RemoteFolder", {"sftp://example.org/notes"}, nullptr, false, ""},
                    DropCase{"PlainText", {}, "@/notes", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The path is a local URL, so the drop is taken; that the folder is missing comes out on opening
// it. The box then tells the reason and the home folder stays open.
TEST_F(MainWindowTest, ADroppedFolderThatIsGoneIsTold) {
  const std::string gone = dir.file("gone");
  const auto form = open();
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(text(gone))});
  EXPECT_TRUE(dropOn(*form, data));
  EXPECT_EQ(control<FolderList>(*form, MainWindow::ObjectName::folderList)->path(), home());
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(boxes.seen().front().text, "Cannot open folder: " + text(gone) + " (No such file or directory)");
}

TEST_F(MainWindowTest, ChoosingADriveMovesTheFolderAndFileListsAtOnce) {
  const QString volumeA = text(dir.mkdir("volumeA"));
  const QString volumeB = text(dir.mkdir("volumeB"));
  dir.write("volumeA/a.txt", "a");
  dir.mkdir("volumeA/inner");
  dir.write("volumeA/inner/i1.txt", "1");
  dir.write("volumeA/inner/i2.txt", "2");
  const auto form = open();
  const Controls c(*form);
  // Plain folders play the volumes here, the flag saying whether each is ready. The lambda refers
  // to volumeA and volumeB, which are declared before the form and so outlive it.
  c.drive->setVolumeSource([&] {
    return QList<DriveList::Volume>{{"/", true}, {volumeA, true}, {volumeB, false}};
  });
  // The home folder is on the root's volume here, wherever this machine keeps it.
  ASSERT_TRUE(c.drive->setSelectionText("C:"));
  ASSERT_EQ(c.drive->selectionText(), "/");
  ASSERT_EQ(c.folder->path(), home());

  // A drive first opens at its root.
  ASSERT_TRUE(c.drive->setSelectionText(volumeA));
  EXPECT_EQ(c.folder->path(), volumeA);
  EXPECT_EQ(entries(*c.files), QStringList({"a.txt"}));
  EXPECT_EQ(c.count->text(), "1");

  openEntry(*c.folder, "inner");
  EXPECT_EQ(c.count->text(), "2");
  EXPECT_EQ(c.drive->selectionText(), volumeA);

  // Each drive keeps the folder last opened on it.
  ASSERT_TRUE(c.drive->setSelectionText("/"));
  // The root volume comes back to the home folder, not to "/", as that was the folder last open on
  // it; volumeA likewise comes back to "inner".
  EXPECT_EQ(c.folder->path(), home());
  EXPECT_EQ(c.count->text(), "3");
  ASSERT_TRUE(c.drive->setSelectionText(volumeA));
  EXPECT_EQ(c.folder->path(), text(fullPath(volumeA.toStdString(), "inner")));
  ASSERT_TRUE(c.drive->setSelectionText("C:"));
  EXPECT_EQ(c.folder->path(), home());

  // A drive that is not ready changes nothing.
  ASSERT_TRUE(c.drive->setSelectionText(volumeA));
  // Asked for by the program, an unready or unknown volume gives false and no box, and the
  // selection and folder stay as they were.
  EXPECT_FALSE(c.drive->setSelectionText(volumeB));
  EXPECT_FALSE(c.drive->setSelectionText("/not/offered"));
  EXPECT_EQ(c.drive->selectionText(), volumeA);
  EXPECT_EQ(c.folder->path(), text(fullPath(volumeA.toStdString(), "inner")));
  EXPECT_TRUE(boxes.seen().empty());

  // Picked by the user (the next entry down), it is reported as well.
  QTest::keyClick(c.drive, Qt::Key_Down);
  // Down moves from volumeA to volumeB, the next in the source's order. The selection and the text
  // on display are both checked, since the box could otherwise go on showing the volume that was
  // refused.
  EXPECT_EQ(c.drive->selectionText(), volumeA);
  EXPECT_EQ(c.drive->currentText(), volumeA);
  EXPECT_EQ(c.folder->path(), text(fullPath(volumeA.toStdString(), "inner")));
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(boxes.seen().front().text, "Drive not ready: " + volumeB);

  // The user going up out of a volume selects the one the folder is on.
  c.folder->setPath(QFile::encodeName(text(dir.path())));
  EXPECT_EQ(c.drive->selectionText(), "/");
  EXPECT_EQ(c.drive->currentText(), "/");
}

TEST_F(MainWindowTest, ClosingStoresTheValuesThatTheNextStartRestores) {
  const QString folder = text(dir.mkdir("kept folder"));
  dir.write("kept folder/k.txt", "k");
  QString drive;
  {
    const auto form = open();
    const Controls c(*form);
    // The box starts ticked on a first start, so one click stores "0"; the second window's click
    // turns it back and stores "1". Both values are thus seen to be written, and the first to be
    // read back.
    QTest::mouseClick(c.keepLog, Qt::LeftButton);
    ASSERT_FALSE(c.keepLog->isChecked());
    c.folder->setPath(QFile::encodeName(folder));
    // Taken from the window rather than written out, because the volume that holds the test's
    // folder depends on the machine.
    drive = c.drive->selectionText();
    form->close();
    EXPECT_FALSE(form->isVisible());
  }
  EXPECT_EQ(stored(kKeepLogKey), "0");
  EXPECT_EQ(stored(kDriveKey), drive);
  EXPECT_EQ(stored(kPathKey), folder);

  {
    const auto form = open();
    const Controls c(*form);
    EXPECT_FALSE(c.keepLog->isChecked());
    EXPECT_EQ(c.drive->selectionText(), drive);
    EXPECT_EQ(c.folder->path(), folder);
    EXPECT_EQ(c.count->text(), "1");
    QTest::mouseClick(c.keepLog, Qt::LeftButton);
    form->close();
  }
  EXPECT_EQ(stored(kKeepLogKey), "1");
  // The second window never had its folder set by the test, so this shows that a restored folder
  // is stored again unchanged.
  EXPECT_EQ(stored(kPathKey), folder);
  EXPECT_TRUE(boxes.seen().empty());
}

}  // namespace
}  // namespace trawl::test
