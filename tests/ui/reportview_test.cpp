// The results window's text box: which lines the menu can open, what its
// actions ask of the desktop, and the report saved as shown.

#include <sys/stat.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>
#include <QTextBlock>
#include <memory>
#include <ostream>

#include "support/tempdir.h"
#include "ui/reportview.h"
#include "uitest.h"

namespace trawl::test {
namespace {

// These tests drive a report view through the context menu it builds for a given line, and check
// which actions are enabled and what triggering them does. The view reaches the outside through a
// set of desktop functions, which the fixture swaps for a fake that records requests, fails on
// demand and answers the save dialog. Failures must come back as message boxes, recorded in
// `boxes`. Most tests set a report first, place a cursor by line number, build the menu there and
// trigger its actions by name.
QString text(const std::string& bytes) { return QString::fromStdString(bytes); }

// A desktop that writes down what it was asked and fails when told to.
struct FakeDesktop {
  QStringList asked;
  QString failWith;       // a reason: the next request fails with it
  QString saveTo;         // what the file dialog gives; empty: cancelled
  // The returned functions keep a pointer to this object, so it must stay in place and outlive the
  // views that use them.
  ReportView::Desktop desktop() {
    const auto request = [this](const char* what) {
      return [this, what](const QString& path, const std::function<void(QString)>& failed) {
        // Each request becomes one entry, such as "open /x/a.txt", so a single list comparison
        // checks kind, path and order.
        asked << QString::fromLatin1(what) + ' ' + path;
        // The failure is reported before the request returns. The reason stays set afterwards, so
        // later requests fail as well until it is cleared.
        if (!failWith.isEmpty()) failed(failWith);
      };
    };
    // The save dialog is answered at once with the current value of `saveTo`, so a test can change
    // the answer between two triggers of the same menu.
    return {request("open"), request("show"), [this](QWidget*) { return saveTo; }};
  }
};

class ReportViewTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    view.resize(281, 185);
    view.setDesktop(fake.desktop());
    // The view is shown because the pointer test needs text that is laid out, to turn cursor
    // rectangles into places to click.
    view.show();
  }

  // A cursor `column` characters into line `line` (from 0) of the text.
  QTextCursor at(int line, int column = 0) {
    const QString shown = view.toPlainText();
    int position = 0;
    for (int i = 0; i < line; ++i) position = static_cast<int>(shown.indexOf('\n', position)) + 1;
    QTextCursor cursor(view.document());
    cursor.setPosition(position + column);
    return cursor;
  }

  // The enabled state of Open File and Open Containing Folder, as "11",
  // "00": the two always agree, so each row checks both.
  QString enabledOn(const QTextCursor& cursor) {
    // The caller owns the menu it gets, so it is held here and deleted once the states are read.
    std::unique_ptr<QMenu> menu(view.menuForLine(cursor));
    QString state;
    for (const char* name : {ReportView::ActionName::openFile, ReportView::ActionName::openContainingFolder}) {
      QAction* action = menu->findChild<QAction*>(QLatin1String(name));
      // A missing action gives "?", which fails the comparison in the row concerned instead of
      // crashing the test.
      state += !action ? '?' : action->isEnabled() ? '1' : '0';
    }
    return state;
  }

  QAction* action(QMenu& menu, const char* name) { return menu.findChild<QAction*>(QLatin1String(name)); }

  // The lines the box shows, before it wraps them: its paragraphs, and the
  // line separators inside them.
  qsizetype shownLines() const {
    qsizetype lines = 0;
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
      lines += 1 + block.text().count(QChar::LineSeparator);
    return lines;
  }

  // Declared before the view and so destroyed after it, since the view holds functions that point
  // into it.
  FakeDesktop fake;
  ReportView view;
};

// 70 paths, so that lines of the report's second paragraph are asked too:
// the box keeps several lines to a paragraph.
QString reportOf(const QStringList& paths) {
  QString report = QStringLiteral("Trawlmark Results for \"needle\":\r\n\r\n");
  for (const QString& path : paths) report += path + QStringLiteral("\r\n");
  return report + QStringLiteral("\r\nGenerated at 12:00:00 pm");
}

TEST_F(ReportViewTest, OpenActionsAreEnabledOnlyOnTheLineOfAFoundFileThatStillExists) {
  QStringList paths;
  for (int i = 0; i < 70; ++i) paths << text(dir.write("found " + std::to_string(i) + ".txt", "needle"));
  const QString gone = paths.at(68);
  ASSERT_EQ(::unlink(gone.toUtf8().constData()), 0);
  // This file does exist, so only its absence from the report can disable the actions on its line.
  const QString unlisted = text(dir.write("unlisted.txt", "x"));
  view.setReport(reportOf(paths));

  const struct {
    const char* name;
    int line;
    int column;
    const char* enabled;
  } rows[] = {
      {"title line", 0, 3, "00"},
      {"empty line after the title", 1, 0, "00"},
      {"first path, at its start", 2, 0, "11"},
      {"first path, at its end", 2, static_cast<int>(paths.at(0).size()), "11"},
      {"path in the first paragraph's last line", 63, 5, "11"},
      {"path in the second paragraph", 64, 5, "11"},
      {"path of a file since removed", 70, 5, "00"},
      {"last path", 71, 5, "11"},
      {"empty line before the time", 72, 0, "00"},
      {"time line", 73, 4, "00"},
  };
  for (const auto& row : rows) EXPECT_EQ(enabledOn(at(row.line, row.column)), row.enabled) << row.name;

  // A line the user typed names a file, but not one of the report's; and a
  // path cut short by the user is no path of the report either.
  QTextCursor end(view.document());
  end.movePosition(QTextCursor::End);
  end.insertText("\n" + unlisted);
  EXPECT_EQ(enabledOn(at(74, 2)), "00") << "typed line";
  QTextCursor cut = at(3, 0);
  cut.deleteChar();
  EXPECT_EQ(enabledOn(at(3, 2)), "00") << "edited path";
}

TEST_F(ReportViewTest, TheNotFoundReportOffersNothingToOpen) {
  view.setReport(QStringLiteral("Trawlmark Results for \"x\":\r\n\r\nSearch string was not found in these files.\r\n"
                                "\r\nGenerated at 12:00:00 pm"));
  for (int line = 0; line < 5; ++line) EXPECT_EQ(enabledOn(at(line)), "00") << "line " << line;
}

TEST_F(ReportViewTest, TheMenuKeepsTheEditActionsAndEndsWithSaveReportAs) {
  view.setReport(reportOf({text(dir.write("a.txt", "needle"))}));
  std::unique_ptr<QMenu> menu(view.menuForLine(at(2)));
  QStringList texts;
  for (const QAction* a : menu->actions())
    if (!a->isSeparator()) texts << a->text().remove('&').section('\t', 0, 0);
  for (const char* standard : {"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All"})
    EXPECT_TRUE(texts.contains(QLatin1String(standard))) << standard << " in " << texts.join(", ").toStdString();
  // Separators were skipped above, so these are the last three real actions, whatever lines divide
  // them.
  EXPECT_EQ(texts.mid(texts.size() - 3),
            QStringList({"Open File", "Open Containing Folder", QStringLiteral("Save Report As\u2026")}));
}

TEST_F(ReportViewTest, TheActionsAskTheDesktopAndAFailureIsToldWithThePath) {
  const QString path = text(dir.write("a.txt", "needle"));
  view.setReport(reportOf({path}));
  std::unique_ptr<QMenu> menu(view.menuForLine(at(2)));
  action(*menu, ReportView::ActionName::openFile)->trigger();
  action(*menu, ReportView::ActionName::openContainingFolder)->trigger();
  // Both requests carry the path of the file itself, also the one that shows its folder.
  EXPECT_EQ(fake.asked, QStringList({"open " + path, "show " + path}));
  EXPECT_TRUE(boxes.seen().empty());

  fake.failWith = QStringLiteral("no program to open it was found");
  // The menu made before the failure was set is used again: the desktop is asked when an action is
  // triggered, not when the menu is built.
  action(*menu, ReportView::ActionName::openFile)->trigger();
  action(*menu, ReportView::ActionName::openContainingFolder)->trigger();
  // There must be one box for each failure, and the entries read below must exist, so a wrong
  // number ends the test here.
  ASSERT_EQ(boxes.seen().size(), 2u);
  EXPECT_EQ(boxes.seen().at(0).title, "Error");
  EXPECT_EQ(boxes.seen().at(0).icon, QMessageBox::Critical);
  EXPECT_EQ(boxes.seen().at(0).text, "Cannot open file: " + path + " (no program to open it was found)");
  EXPECT_EQ(boxes.seen().at(1).text,
            "Cannot open the folder of file: " + path + " (no program to open it was found)");
}

TEST_F(ReportViewTest, AFailureThatArrivesAfterTheWindowHasGoneIsNotTold) {
  const QString path = text(dir.write("a.txt", "needle"));
  std::function<void(QString)> late;
  ReportView::Desktop desktop = fake.desktop();
  // Only this function is replaced. It keeps the failure callback instead of calling it, so the
  // test decides when the answer arrives.
  desktop.showInFolder = [&](const QString&, std::function<void(QString)> failed) { late = std::move(failed); };
  // This test needs a view of its own, because it destroys it halfway through.
  auto gone = std::make_unique<ReportView>();
  gone->setDesktop(desktop);
  gone->setReport(reportOf({path}));
  QTextCursor onPath(gone->document());
  onPath.setPosition(static_cast<int>(gone->toPlainText().indexOf(path)));
  std::unique_ptr<QMenu> menu(gone->menuForLine(onPath));
  action(*menu, ReportView::ActionName::openContainingFolder)->trigger();
  ASSERT_TRUE(late);
  // The menu goes before the view, so its pointer cannot be left holding a menu that was deleted
  // along with the view.
  menu.reset();
  gone.reset();
  // By now the callback has outlived the view it was made for, so it must notice that and do
  // nothing.
  late(QStringLiteral("no file manager answered"));
  EXPECT_TRUE(boxes.seen().empty());
}

// The Menu key's event (as the X11 platform sends it, with the pointer's
// place) takes the caret's line; the mouse's takes the line under it.
TEST_F(ReportViewTest, TheMenuIsForTheLineUnderThePointerOrFromTheKeyboardTheCaret) {
  const QString path = text(dir.write("a.txt", "needle"));
  view.setReport(reportOf({path}));
  // Both points are in the viewport's coordinates, which is also where the events below are sent.
  const QPoint onTitle = view.cursorRect(at(0, 1)).center();
  const QPoint onPath = view.cursorRect(at(2, 1)).center();
  // In each row the pointer and the caret are on different lines, one on the path and one on the
  // title, so the state of Open File tells which of the two was used.
  const struct {
    const char* name;
    QContextMenuEvent::Reason reason;
    QPoint pointer;
    int caretLine;
    const char* openFile;
  } rows[] = {
      {"keyboard, caret on the path", QContextMenuEvent::Keyboard, onTitle, 2, "enabled"},
      {"keyboard, caret on the title", QContextMenuEvent::Keyboard, onPath, 0, "disabled"},
      {"mouse on the path", QContextMenuEvent::Mouse, onPath, 0, "enabled"},
      {"mouse on the title", QContextMenuEvent::Mouse, onTitle, 2, "disabled"},
  };
  for (const auto& row : rows) {
    view.setTextCursor(at(row.caretLine, 1));
    QContextMenuEvent event(row.reason, row.pointer, view.viewport()->mapToGlobal(row.pointer));
    QApplication::sendEvent(view.viewport(), &event);
    QMenu* menu = nullptr;
    // The lambda also stores the menu it finds, so `menu` is set once the wait succeeds.
    ASSERT_TRUE(waitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }))
        << row.name;
    EXPECT_EQ(action(*menu, ReportView::ActionName::openFile)->isEnabled() ? "enabled" : "disabled",
              std::string(row.openFile))
        << row.name;
    menu->close();
    // The old menu must be gone before the next row, or the next wait could find it and test the
    // wrong one.
    ASSERT_TRUE(waitFor([] { return QApplication::activePopupWidget() == nullptr; }));
  }
}

TEST_F(ReportViewTest, SaveReportAsWritesTheTextAsShownWithTheReportsLineBreaks) {
  QStringList paths;
  for (int i = 0; i < 70; ++i) paths << "/srv/notes/n" + QString::number(i) + ".txt";
  const QString report = reportOf(paths);
  view.setReport(report);
  // The box shows single line breaks, yet the report's text comes back with its "\r\n" pairs and
  // is equal to what was set, over more than one paragraph.
  EXPECT_EQ(view.reportText(), report);

  fake.saveTo = text(dir.file("saved.txt"));
  std::unique_ptr<QMenu> menu(view.menuForLine(at(0)));
  action(*menu, ReportView::ActionName::saveReportAs)->trigger();
  EXPECT_EQ(readFile(dir.file("saved.txt")), report.toStdString());

  // What the user changed is what is saved, replacing the earlier file.
  QTextCursor end(view.document());
  end.movePosition(QTextCursor::End);
  // The typed break must be saved as "\r\n" like the others, and the "ë" as UTF-8. The same menu
  // is triggered again, so the text is taken at that moment and not when the menu was built.
  end.insertText(QStringLiteral("\nchecked: Zoë"));
  action(*menu, ReportView::ActionName::saveReportAs)->trigger();
  EXPECT_EQ(readFile(dir.file("saved.txt")), (report + QStringLiteral("\r\nchecked: Zoë")).toUtf8().toStdString());

  fake.saveTo.clear();  // cancelled: nothing written, nothing said
  action(*menu, ReportView::ActionName::saveReportAs)->trigger();
  EXPECT_TRUE(boxes.seen().empty());
}

// The box keeps several report lines to a paragraph; what it copies has a
// line break between every two of them all the same.
TEST_F(ReportViewTest, CopyingTheWholeReportGivesItsLinesAsPlainText) {
  QStringList paths;
  // With 70 paths the report has 74 lines and runs into a second paragraph, so breaks within a
  // paragraph and between two are both copied.
  for (int i = 0; i < 70; ++i) paths << "/srv/notes/n" + QString::number(i) + ".txt";
  const QString report = reportOf(paths);
  view.setReport(report);
  view.selectAll();
  view.copy();
  // The report is copied first because replace() changes the string it is called on.
  EXPECT_EQ(QApplication::clipboard()->text(), QString(report).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// Characters that the text box's document treats as its own: it turns a
// no-break space into a space and the frame marks U+FDD0 and U+FDD1 into
// line breaks. The report names files that exist, by their own names.
TEST_F(ReportViewTest, ANameIsShownCopiedSavedAndOpenedWithItsOwnCharacters) {
  const struct {
    const char* name;
    const char* file;
  } rows[] = {
      {"no-break space", "Invoice\u00a0042.txt"},
      {"beginning of a frame", "odd\ufdd0name.txt"},
      {"end of a frame", "odd\ufdd1name.txt"},
      {"object replacement", "odd\ufffcname.txt"},
      {"replacement character", "odd\ufffdname.txt"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    QStringList paths;
    for (int i = 0; i < 66; ++i) paths << "/srv/notes/n" + QString::number(i) + ".txt";
    const QString path = text(dir.write(row.file, "needle"));
    paths.insert(1, path);
    paths << path;  // in the second paragraph too
    const QString report = reportOf(paths);
    view.setReport(report);

    EXPECT_EQ(view.reportText(), report);
    EXPECT_EQ(shownLines(), paths.size() + 4) << "a name shown over two lines";
    fake.saveTo = text(dir.file("saved.txt"));
    std::unique_ptr<QMenu> menu(view.menuForLine(at(0)));
    action(*menu, ReportView::ActionName::saveReportAs)->trigger();
    EXPECT_EQ(readFile(dir.file("saved.txt")), report.toStdString());
    view.selectAll();
    view.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QString(report).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    fake.asked.clear();
    for (const int line : {3, 69}) {
      EXPECT_EQ(enabledOn(at(line, 4)), "11") << "line " << line;
      std::unique_ptr<QMenu> onPath(view.menuForLine(at(line, 4)));
      action(*onPath, ReportView::ActionName::openFile)->trigger();
    }
    EXPECT_EQ(fake.asked, QStringList({"open " + path, "open " + path}));
    EXPECT_TRUE(boxes.seen().empty());
  }
}

// A line longer than the box is wide is wrapped, not cut off: a path at its
// spaces or, a word longer than the line, anywhere, and a search string of
// 100 000 letters, which is wrapped anywhere, too.
TEST_F(ReportViewTest, ALineLongerThanTheBoxIsWrappedOntoFurtherLines) {
  const struct {
    const char* name;
    QString line;
  } rows[] = {
      {"path without a space", "/srv/" + QString(300, 'p') + ".txt"},
      {"path with spaces", "/srv/" + QString("words of a long name ").repeated(20) + ".txt"},
      {"search string of 100 000 letters", QString(100000, 'q')},
  };
  for (const auto& row : rows) {
    view.setReport(reportOf({row.line}));
    QTextCursor cursor = at(2);
    QTextBlock block = cursor.block();
    view.repaint();  // laid out as seen
    const QTextLayout* layout = block.layout();
    ASSERT_NE(layout, nullptr) << row.name;
    // The lines that the path's own part of its paragraph was wrapped into,
    // each no wider than the box.
    int lines = 0;
    for (int i = 0; i < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      if (line.textStart() + line.textLength() <= cursor.positionInBlock() ||
          line.textStart() >= cursor.positionInBlock() + row.line.size())
        continue;
      ++lines;
      EXPECT_LE(line.naturalTextWidth(), view.viewport()->width()) << row.name << ", line " << i;
    }
    EXPECT_GT(lines, 1) << row.name;
  }
}

TEST_F(ReportViewTest, AReportThatCannotBeSavedIsToldAndNothingIsLeft) {
  view.setReport(reportOf({QStringLiteral("/srv/a.txt")}));
  const std::string folder = dir.mkdir("reports");
  dir.write("reports/kept.txt", "old");
  // The first path lies in a folder that does not exist, the second is itself a folder with a file
  // in it.
  const struct {
    const char* name;
    std::string path;
    const char* reason;
  } rows[] = {
      {"missing folder", dir.file("gone/report.txt"), "No such file or directory"},
      {"a folder", folder, "not a regular file"},
  };
  for (const auto& row : rows) {
    fake.saveTo = text(row.path);
    std::unique_ptr<QMenu> menu(view.menuForLine(at(0)));
    action(*menu, ReportView::ActionName::saveReportAs)->trigger();
    // Boxes add up over the rows, so the newest is read with back(), which needs at least one
    // entry.
    ASSERT_FALSE(boxes.seen().empty()) << row.name;
    EXPECT_EQ(boxes.seen().back().title, "Error") << row.name;
    EXPECT_EQ(boxes.seen().back().text,
              "Cannot save the report to: " + text(row.path) + " (" + row.reason + ")")
        << row.name;
  }
  // The failed saves must neither touch what the folder holds nor create the folder that was
  // missing.
  EXPECT_EQ(readFile(dir.file("reports/kept.txt")), "old");
  EXPECT_NE(::access(dir.file("gone").c_str(), F_OK), 0);
}

}  // namespace
}  // namespace trawl::test
