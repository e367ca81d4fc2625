// What the file list's inotify watch asks the kernel for.

#include <sys/inotify.h>
#include <sys/stat.h>

#include <QLabel>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ui/filelist.h"
#include "ui/folderlist.h"
#include "uitest.h"

namespace trawl::test {
namespace {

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

using FileListWatchTest = WindowTest;

// An event that a file of the folder sends (opened, read, closed, its
// attributes changed) would have the kernel look the watched folder up on
// every open, read and close of a file in it: each file of a run would pay
// for the watch.
TEST_F(FileListWatchTest, TheWatchAsksForNoEventThatAFileOfTheFolderSends) {
  const std::string folder = dir.mkdir("followed");
  dir.write("followed/a.txt", "needle");
  const auto form = open();
  control<FolderList>(*form, MainWindow::ObjectName::folderList)->setPath(QByteArray::fromStdString(folder));
  const auto* files = control<FileList>(*form, MainWindow::ObjectName::fileList);
  const auto* count = control<QLabel>(*form, MainWindow::ObjectName::fileCountLabel);
  ASSERT_TRUE(waitFor([&] { return entries(*files) == QStringList{"a.txt"} && count->text() == "1"; }));
  std::vector<std::uint32_t> masks;
  ASSERT_TRUE(waitFor([&] { return !(masks = watchMasksOn(folder)).empty(); })) << "the folder is not watched";
  constexpr std::uint32_t kFromFiles = IN_ACCESS | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE | IN_OPEN;
  for (const std::uint32_t mask : masks) EXPECT_EQ(mask & kFromFiles, 0u) << "mask " << std::hex << mask;
}

}  // namespace
}  // namespace trawl::test
