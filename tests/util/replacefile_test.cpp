#include "util/replacefile.h"

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "support/tempdir.h"
#include "util/fileerror.h"

namespace trawl {
namespace {

using test::readFile;
using test::TempDir;

// Every name in a folder: a draft left behind shows here.
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  while (const dirent* entry = dir ? ::readdir(dir) : nullptr) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  if (dir) ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

mode_t modeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

TEST(ReplaceFile, MakesANewFileWithTheUmasksPermissions) {
  TempDir dir;
  const mode_t before = ::umask(027);
  const std::error_code error = replaceFile(dir.file("report.txt"), "line 1\r\nline 2");
  ::umask(before);
  ASSERT_FALSE(error) << error.message();
  EXPECT_EQ(readFile(dir.file("report.txt")), "line 1\r\nline 2");
  EXPECT_EQ(modeOf(dir.file("report.txt")), 0640u);
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>({"report.txt"}));
}

TEST(ReplaceFile, ReplacesAWholeFileKeepingItsPermissionsAndALinkToIt) {
  TempDir dir;
  const std::string path = dir.write("report.txt", "a much longer old report than the new one");
  ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
  const std::string link = dir.symlink("report.txt", "latest.txt");

  ASSERT_FALSE(replaceFile(link, "new"));
  EXPECT_EQ(readFile(path), "new");
  EXPECT_EQ(modeOf(path), 0604u);
  struct stat st {};
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>({"latest.txt", "report.txt"}));
}

// Each failure leaves the folder as it was: the old file whole, no draft.
TEST(ReplaceFile, AFailureLeavesNothingHalfWritten) {
  TempDir dir;
  const std::string old = "old report\r\n";
  const std::string path = dir.write("kept.txt", old);
  dir.mkdir("a folder");
  dir.mkfifo("pipe.txt");

  const struct {
    const char* name;
    std::string path;
    std::error_code reason;
  } refused[] = {
      {"a folder", dir.file("a folder"), make_error_code(FileError::NotRegularFile)},
      {"a FIFO", dir.file("pipe.txt"), make_error_code(FileError::NotRegularFile)},
      {"a missing folder", dir.file("gone/report.txt"), std::make_error_code(std::errc::no_such_file_or_directory)},
  };
  for (const auto& c : refused) EXPECT_EQ(replaceFile(c.path, "new"), c.reason) << c.name;

  // No room for the whole text: the draft is cut short and goes.
  const int result = test::runInChild([&] {
    rlimit limit;
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return 254;
    limit.rlim_cur = 4;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 254;
    return replaceFile(path, "a report longer than the room").value();
  });
  EXPECT_EQ(result, EFBIG);
  EXPECT_EQ(readFile(path), old);
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>({"a folder", "kept.txt", "pipe.txt"}));
}

TEST(ReplaceFile, AFolderThatCannotBeWrittenRefusesAndTheFileStays) {
  TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const std::string closed = dir.mkdir("closed");
  const std::string path = dir.write("closed/kept.txt", "old");
  ASSERT_EQ(::chmod(closed.c_str(), 0555), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);  // the file is writable, its folder is not
  const int result = test::runUnprivileged([&] { return replaceFile(path, "new").value(); });
  ::chmod(closed.c_str(), 0755);
  if (result == test::kCannotDropPrivileges) GTEST_SKIP() << "cannot become user nobody to check permissions";
  EXPECT_EQ(result, EACCES);
  EXPECT_EQ(readFile(path), "old");
  EXPECT_EQ(namesIn(closed), std::vector<std::string>({"kept.txt"}));
}

}  // namespace
}  // namespace trawl
