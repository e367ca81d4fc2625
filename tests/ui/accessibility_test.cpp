// What a screen reader gets from the windows: a name for every control that
// would otherwise be read as nothing or as its value, values whole, and the
// keyboard on the report when the results window opens.

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <ostream>

#include "ui/drivelist.h"
#include "ui/form2.h"
#include "uitest.h"

namespace trawl::test {
namespace {

QString accessible(QWidget* widget, QAccessible::Text what) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
  return face ? face->text(what) : QStringLiteral("<not accessible>");
}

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
                         testing::Values(NameCase{"Dir1", "Folder"}, NameCase{"File1", "Text files"},
                                         NameCase{"Drive1", "Drive"}, NameCase{"Text2", "Find"},
                                         NameCase{"Label9", "Files in folder"}, NameCase{"Label2", "Bytes read"},
                                         NameCase{"Label3", "File length"}, NameCase{"Label1", "Current file"}),
                         [](const auto& info) { return std::string(info.param.control); });

using AccessibilityTest = WindowTest;

TEST_F(AccessibilityTest, TheFindCaptionLabelsTheSearchBoxWithNoVisibleChange) {
  const auto form = open();
  const QLabel* find = control<QLabel>(*form, "Label4");
  EXPECT_EQ(find->buddy(), control<QLineEdit>(*form, "Text2"));
  EXPECT_EQ(find->text(), "Find:");
}

TEST_F(AccessibilityTest, EachValueIsDescribedWholeAsPlainText) {
  const auto form = open();
  form->setCurrentFile("<b>not markup</b>.txt");
  form->setPosition(15'728'640);
  form->setLength(9'999'999'999'999);
  EXPECT_EQ(accessible(control<QWidget>(*form, "Label1"), QAccessible::Description), "<b>not markup</b>.txt");
  EXPECT_EQ(accessible(control<QWidget>(*form, "Label2"), QAccessible::Description), "15728640");
  EXPECT_EQ(accessible(control<QWidget>(*form, "Label3"), QAccessible::Description), "9999999999999");
  EXPECT_EQ(accessible(control<QWidget>(*form, "Label9"), QAccessible::Description), "3");
  // The volume that holds the home folder, whichever this machine has.
  const QString volume = control<DriveList>(*form, "Drive1")->selectionText();
  ASSERT_FALSE(volume.isEmpty());
  EXPECT_EQ(accessible(control<QWidget>(*form, "Drive1"), QAccessible::Value), volume);
}

TEST_F(AccessibilityTest, TheResultsWindowTakesTheKeyboardOnlyWhenItOpens) {
  const auto form = open();
  form->activateWindow();
  ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == form.get(); }));

  form->showReport("first");
  Form2* results = form->resultsWindow();
  ASSERT_NE(results, nullptr);
  EXPECT_EQ(accessible(results->reportView(), QAccessible::Name), "Report");
  EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == results; }));
  EXPECT_EQ(QApplication::focusWidget(), results->reportView());

  // The user goes back to the search box; the next report leaves them there.
  form->activateWindow();
  control<QLineEdit>(*form, "Text2")->setFocus();
  ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == form.get(); }));
  form->showReport("second");
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), form.get());
  EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>(*form, "Text2"));

  // Closed by the user, it is loaded again by the next report, and active.
  results->close();
  ASSERT_TRUE(waitFor([&] { return form->resultsWindow() == nullptr || !form->resultsWindow()->isVisible(); }));
  form->showReport("third");
  ASSERT_NE(form->resultsWindow(), nullptr);
  EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == form->resultsWindow(); }));
}

}  // namespace
}  // namespace trawl::test
