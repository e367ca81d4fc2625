// The search box takes a pasted string whole: a line edit's own limit
// (32 767 characters) would search for a prefix and report files that do
// not hold what the user pasted.

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "ui/folderlist.h"
#include "ui/resultswindow.h"
#include "uitest.h"
#include "util/paths.h"

namespace trawl::test {
namespace {

using SearchBoxTest = WindowTest;

TEST_F(SearchBoxTest, APastedStringLongerThanALineEditsDefaultLimitIsSearchedWhole) {
  std::string pasted;
  for (int i = 0; pasted.size() < 40'000; ++i) pasted += "chunk " + std::to_string(i) + "; ";
  pasted.resize(40'000);
  const std::string folder = dir.mkdir("long");
  dir.write("long/prefix.txt", pasted.substr(0, 32'767) + "#");
  dir.write("long/whole.txt", "before " + pasted + " after");
  const auto form = open();
  control<FolderList>(*form, MainWindow::ObjectName::folderList)->setPath(QByteArray::fromStdString(folder));

  QLineEdit* box = control<QLineEdit>(*form, MainWindow::ObjectName::searchBox);
  QGuiApplication::clipboard()->setText(QString::fromStdString(pasted));
  box->setFocus();
  QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(box->text().size(), 40'000);
  QTest::mouseClick(control<QPushButton>(*form, MainWindow::ObjectName::startButton), Qt::LeftButton);

  ASSERT_TRUE(waitFor([&] { return form->resultsWindow() != nullptr; }));
  EXPECT_EQ(form->resultsWindow()->reportView()->toPlainText(),
            QString::fromStdString("Trawlmark Results for \"" + pasted + "\":\n\n" +
                                   fullPath(folder, "whole.txt") + "\n\nGenerated at 12:00:00 pm"));
}

}  // namespace
}  // namespace trawl::test
