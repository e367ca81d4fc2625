// A folder that its mode bits keep the user from reading, named on the
// command line.

#include <sys/stat.h>
#include <unistd.h>

#include "ui/folderlist.h"
#include "uitest.h"

namespace trawl::test {
namespace {

QString text(const std::string& path) { return QString::fromStdString(path); }

using MainWindowTest = WindowTest;

TEST_F(MainWindowTest, AFolderThatCannotBeReadFromTheCommandLineIsTold) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every folder";
  const std::string locked = dir.mkdir("locked");
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  const auto form = open(true, QByteArray::fromStdString(locked));
  ::chmod(locked.c_str(), 0700);
  EXPECT_EQ(control<FolderList>(*form, MainWindow::ObjectName::folderList)->path(), text(homeFolder()));
  ASSERT_TRUE(waitFor([&] { return !boxes.seen().empty(); }));
  EXPECT_EQ(boxes.seen().front().text, "Cannot open folder: " + text(locked) + " (Permission denied)");
}

}  // namespace
}  // namespace trawl::test
