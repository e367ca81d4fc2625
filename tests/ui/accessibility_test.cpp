// What a screen reader gets from the windows: a name for every control that
// would otherwise be read as nothing or as its value, values whole and
// labelled by their captions, the drive list's volume as its text, focus
// from the folder list only while it has the keyboard, both windows as
// windows, and the keyboard on the report when the results window opens.

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <ostream>
#include <vector>

#include "ui/drivelist.h"
#include "ui/drivevolumes.h"
#include "ui/folderlist.h"
#include "ui/resultswindow.h"
#include "uitest.h"

namespace trawl::test {
namespace {

QString accessible(QWidget* widget, QAccessible::Text what) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
  return face ? face->text(what) : QStringLiteral("<not accessible>");
}

// All of an object's text as its text interface gives it.
QString accessibleText(QWidget* widget) {
  QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(widget)->textInterface();
  return text ? text->text(0, text->characterCount()) : QStringLiteral("<no text interface>");
}

// The accessibility events the windows send, taken in place of the
// platform's bridge while one of these lives. Qt sends none while no
// platform bridge is active (the offscreen platform has none; ui_on_x11
// runs these tests with X11's).
class SentEvents {
 public:
  struct Event {
    QAccessible::Event type;
    QObject* object;
    int child;
    QString inserted;  // for TextInserted
  };

  SentEvents() : previous_(QAccessible::installUpdateHandler(&record)) { events().clear(); }
  // The bridge comes up once the accessibility bus has answered.
  static bool bridgeActive() {
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return false;  // it has none
    return QTest::qWaitFor([] { return QAccessible::isActive(); }, 5000);
  }
  ~SentEvents() { QAccessible::installUpdateHandler(previous_); }
  static std::vector<Event>& events() {
    static std::vector<Event> all;
    return all;
  }

 private:
  static void record(QAccessibleEvent* event) {
    QString inserted;
    if (event->type() == QAccessible::TextInserted)
      inserted = static_cast<QAccessibleTextInsertEvent*>(event)->textInserted();
    events().push_back({event->type(), event->object(), event->child(), inserted});
  }

  QAccessible::UpdateHandler previous_;
};

struct NameCase {
  const char* control;
  const char* name;
};
void PrintTo(const NameCase& row, std::ostream* out) { *out << row.control; }

class AccessibleNameTest : public WindowTest, public testing::WithParamInterface<NameCase> {};

// Unnamed, the lists and the box are read as nothing, the drive list as "/",
// the numbers as a bare "0".
TEST_P(AccessibleNameTest, NamesTheControl) {
  const auto form = open();
  QWidget* widget = control<QWidget>(*form, GetParam().control);
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(accessible(widget, QAccessible::Name), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Rows, AccessibleNameTest,
                         testing::Values(NameCase{MainWindow::ObjectName::folderList, "Folder"}, NameCase{MainWindow::ObjectName::fileList, "Text files"},
                                         NameCase{MainWindow::ObjectName::driveList, "Drive"}, NameCase{MainWindow::ObjectName::searchBox, "Find"},
                                         NameCase{MainWindow::ObjectName::fileCountLabel, "Files in folder"}, NameCase{MainWindow::ObjectName::positionLabel, "Bytes read"},
                                         NameCase{MainWindow::ObjectName::lengthLabel, "File length"}, NameCase{MainWindow::ObjectName::currentFileLabel, "Current file"}),
                         [](const auto& info) { return std::string(info.param.control); });

using AccessibilityTest = WindowTest;

// Flat review reads a value beside its caption, "Files in Folder: 2", only
// when the value is the label's text: its fixed name alone hid it.
TEST_F(AccessibilityTest, EachValueIsReadAsItsWholeTextAndLabelledByItsCaption) {
  const auto form = open();
  form->setCurrentFile("report_29999_of_the_nightly_trawl_of_the_archive.txt");
  form->setPosition(15'728'640);
  form->setLength(9'999'999'999'999);
  const struct {
    const char* caption;
    const char* value;
    const char* whole;
  } rows[] = {{MainWindow::ObjectName::fileCountCaption, MainWindow::ObjectName::fileCountLabel, "3"},
              {MainWindow::ObjectName::currentFileCaption, MainWindow::ObjectName::currentFileLabel, "report_29999_of_the_nightly_trawl_of_the_archive.txt"},
              {MainWindow::ObjectName::positionCaption, MainWindow::ObjectName::positionLabel, "15728640"},
              {MainWindow::ObjectName::ofCaption, MainWindow::ObjectName::lengthLabel, "9999999999999"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.value);
    QLabel* caption = control<QLabel>(*form, row.caption);
    QWidget* value = control<QWidget>(*form, row.value);
    EXPECT_EQ(accessibleText(value), row.whole);
    EXPECT_EQ(accessible(value, QAccessible::Value), row.whole);
    EXPECT_EQ(caption->buddy(), value);
    const auto labels = QAccessible::queryAccessibleInterface(value)->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.front().first->object(), caption);
  }
  EXPECT_EQ(control<QLabel>(*form, MainWindow::ObjectName::fileCountCaption)->text(), "Files in Folder:");
}

TEST_F(AccessibilityTest, BothWindowsAreWindowsNotFillers) {
  const auto form = open();
  EXPECT_EQ(QAccessible::queryAccessibleInterface(form.get())->role(), QAccessible::Window);
  form->showReport("report");
  ASSERT_NE(form->resultsWindow(), nullptr);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(form->resultsWindow())->role(), QAccessible::Window);
}

// A reader takes a combo box's value from its text; a change of the volume is
// sent as the new text inserted, which is then the selection. The folder
// list, refilled by the change, says nothing: the keyboard stays on the
// drive list.
TEST_F(AccessibilityTest, TheDriveListTellsItsVolumeAndTheFolderListKeepsQuietMeanwhile) {
  if (!SentEvents::bridgeActive()) GTEST_SKIP() << "no accessibility bridge here (tests/e2e/with_atspi.sh gives one)";
  const auto form = open();
  DriveList* drives = control<DriveList>(*form, MainWindow::ObjectName::driveList);
  const std::string disk = dir.mkdir("disk");
  drives->setVolumeSource([&] { return QList<DriveList::Volume>{{"/"}, {QString::fromStdString(disk)}}; });
  ASSERT_TRUE(drives->setSelectionText("/"));
  form->activateWindow();
  drives->setFocus();
  ASSERT_TRUE(waitFor([&] { return drives->hasFocus(); }));
  EXPECT_EQ(accessibleText(drives), "/");

  const SentEvents sent;
  QTest::keyClick(drives, Qt::Key_Down);
  ASSERT_EQ(drives->selectionText(), QString::fromStdString(disk));
  QCoreApplication::processEvents();
  EXPECT_EQ(accessibleText(drives), QString::fromStdString(disk));
  QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(drives)->textInterface();
  int start = -1, end = -1;
  ASSERT_EQ(text->selectionCount(), 1);
  text->selection(0, &start, &end);
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, static_cast<int>(disk.size())));
  bool toldTheVolume = false;
  for (const SentEvents::Event& event : SentEvents::events()) {
    if (event.type == QAccessible::TextInserted && event.object == drives)
      toldTheVolume = event.inserted == QString::fromStdString(disk);
    EXPECT_FALSE(event.type == QAccessible::Focus && event.object != drives)
        << "focus from " << event.object->objectName().toStdString();
  }
  EXPECT_TRUE(toldTheVolume);
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
// Orca 48 reads a closed combo box's new entry from its selection, not from
// its text.
TEST_F(AccessibilityTest, TheDriveListOffersItsVolumeAsItsSelection) {
  const auto form = open();
  DriveList* drives = control<DriveList>(*form, MainWindow::ObjectName::driveList);
  const std::string disk = dir.mkdir("disk");
  drives->setVolumeSource([&] { return QList<DriveList::Volume>{{"/"}, {QString::fromStdString(disk)}}; });
  ASSERT_TRUE(drives->setSelectionText(QString::fromStdString(disk)));
  QAccessibleSelectionInterface* chosen = QAccessible::queryAccessibleInterface(drives)->selectionInterface();
  ASSERT_NE(chosen, nullptr);
  ASSERT_EQ(chosen->selectedItemCount(), 1);
  EXPECT_EQ(chosen->selectedItem(0)->text(QAccessible::Name), driveText(QString::fromStdString(disk)));
}
#endif

// Qt sends the list's own focus when it gains the keyboard; the current
// entry's follows, so that the reader says which folder is open.
TEST_F(AccessibilityTest, TheFolderListTellsItsCurrentFolderWhenItGainsTheKeyboard) {
  if (!SentEvents::bridgeActive()) GTEST_SKIP() << "no accessibility bridge here (tests/e2e/with_atspi.sh gives one)";
  const auto form = open();
  FolderList* folders = control<FolderList>(*form, MainWindow::ObjectName::folderList);
  control<QLineEdit>(*form, MainWindow::ObjectName::searchBox)->setFocus();
  form->activateWindow();
  ASSERT_TRUE(waitFor([&] { return control<QLineEdit>(*form, MainWindow::ObjectName::searchBox)->hasFocus(); }));

  const SentEvents sent;
  folders->setFocus();
  const auto toldTheEntry = [&] {
    for (const SentEvents::Event& event : SentEvents::events())
      if (event.type == QAccessible::Focus && event.object == folders && event.child == folders->currentRow())
        return true;
    return false;
  };
  EXPECT_TRUE(waitFor(toldTheEntry));
  EXPECT_EQ(folders->currentItem()->text(), QString::fromStdString(homeFolder()).section('/', -1));
}

TEST_F(AccessibilityTest, TheFindCaptionLabelsTheSearchBoxWithNoVisibleChange) {
  const auto form = open();
  const QLabel* find = control<QLabel>(*form, MainWindow::ObjectName::findCaption);
  EXPECT_EQ(find->buddy(), control<QLineEdit>(*form, MainWindow::ObjectName::searchBox));
  EXPECT_EQ(find->text(), "Find:");
}

TEST_F(AccessibilityTest, EachValueIsDescribedWholeAsPlainText) {
  const auto form = open();
  form->setCurrentFile("<b>not markup</b>.txt");
  form->setPosition(15'728'640);
  form->setLength(9'999'999'999'999);
  EXPECT_EQ(accessible(control<QWidget>(*form, MainWindow::ObjectName::currentFileLabel), QAccessible::Description), "<b>not markup</b>.txt");
  EXPECT_EQ(accessible(control<QWidget>(*form, MainWindow::ObjectName::positionLabel), QAccessible::Description), "15728640");
  EXPECT_EQ(accessible(control<QWidget>(*form, MainWindow::ObjectName::lengthLabel), QAccessible::Description), "9999999999999");
  EXPECT_EQ(accessible(control<QWidget>(*form, MainWindow::ObjectName::fileCountLabel), QAccessible::Description), "3");
  // The volume that holds the home folder, whichever this machine has.
  const QString volume = control<DriveList>(*form, MainWindow::ObjectName::driveList)->selectionText();
  ASSERT_FALSE(volume.isEmpty());
  EXPECT_EQ(accessible(control<QWidget>(*form, MainWindow::ObjectName::driveList), QAccessible::Value), volume);
}

// The box keeps 64 report lines to a paragraph, separated by U+2028, and a
// name may hold characters that its document treats as its own.
TEST_F(AccessibilityTest, TheReportIsReadWithLineFeedsAndTheBoxsOffsets) {
  const auto form = open();
  std::string report = "Trawlmark Results for \"x\":\r\n\r\n";
  for (int i = 0; i < 70; ++i) report += "/srv/notes/n" + std::to_string(i) + ".txt\r\n";
  report += "/srv/Invoice\u00a0042.txt\r\n/srv/odd\ufdd0name.txt\r\n\r\nGenerated at 12:00:00 pm";
  form->showReport(report);
  ASSERT_NE(form->resultsWindow(), nullptr);
  ReportView* view = form->resultsWindow()->reportView();
  const QString read = QString::fromStdString(report).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(view);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->role(), QAccessible::EditableText);
  EXPECT_EQ(face->text(QAccessible::Name), "Report");
  EXPECT_EQ(face->text(QAccessible::Value), read);
  EXPECT_EQ(accessibleText(view), read);
  QAccessibleTextInterface* text = face->textInterface();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->characterCount(), read.size());
  // Across the first paragraph's end, and an offset the caret is put at.
  const int from = static_cast<int>(read.indexOf("n61.txt")), to = static_cast<int>(read.indexOf("n66.txt"));
  EXPECT_EQ(text->text(from, to), read.mid(from, to - from));
  text->setCursorPosition(to);
  EXPECT_EQ(view->textCursor().position(), to);
  EXPECT_EQ(view->textCursor().block().text().mid(view->textCursor().positionInBlock(), 7), "n66.txt");
  text->setSelection(0, from, to);
  int start = -1, end = -1;
  text->selection(0, &start, &end);
  EXPECT_EQ(std::pair(start, end), std::pair(from, to));
}

TEST_F(AccessibilityTest, TheResultsWindowTakesTheKeyboardOnlyWhenItOpens) {
  const auto form = open();
  form->activateWindow();
  ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == form.get(); }));

  form->showReport("first");
  ResultsWindow* results = form->resultsWindow();
  ASSERT_NE(results, nullptr);
  EXPECT_EQ(accessible(results->reportView(), QAccessible::Name), "Report");
  EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == results; }));
  EXPECT_EQ(QApplication::focusWidget(), results->reportView());

  // The user goes back to the search box; the next report leaves them there.
  form->activateWindow();
  control<QLineEdit>(*form, MainWindow::ObjectName::searchBox)->setFocus();
  ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == form.get(); }));
  form->showReport("second");
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), form.get());
  EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>(*form, MainWindow::ObjectName::searchBox));

  // Closed by the user, it is loaded again by the next report, and active.
  results->close();
  ASSERT_TRUE(waitFor([&] { return form->resultsWindow() == nullptr || !form->resultsWindow()->isVisible(); }));
  form->showReport("third");
  ASSERT_NE(form->resultsWindow(), nullptr);
  EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == form->resultsWindow(); }));
}

}  // namespace
}  // namespace trawl::test
