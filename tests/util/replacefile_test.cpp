/*
 * Checks the parts of replaceFile that do not depend on Linux: a missing file is made, an existing
 * one is replaced whole, and a refused path changes nothing. Each test ends by comparing the
 * sorted names in its folder, which would show any draft left behind.
 */
#include "util/replacefile.h"

// (Linux's draft folders, links, permissions and limits:
// replacefile_linux_test.cpp.)

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/platform.h"
#include "support/tempdir.h"
#include "util/fileerror.h"

namespace trawl {
namespace {

using test::readFile;
using test::TempDir;

// Sorted because directory_iterator promises no order and the callers compare whole vectors.
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ReplaceFile, MakesOrReplacesTheWholeFileAndLeavesNothingBeside) {
  TempDir dir;
  ASSERT_FALSE(replaceFile(dir.file("new.txt"), "line 1\r\nline 2"));
  EXPECT_EQ(readFile(dir.file("new.txt")), "line 1\r\nline 2");
  // The old text is longer than the new one, so a tail left from it would show.
  const std::string old = dir.write("old.txt", "a much longer old report than the new one");
  ASSERT_FALSE(replaceFile(old, "new"));
  EXPECT_EQ(readFile(old), "new");
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>({"new.txt", "old.txt"}));
}

// Each failure leaves the folder as it was: the old file whole, no draft.
TEST(ReplaceFile, AFolderInItsPlaceOrAMissingFolderLeavesNothingHalfWritten) {
  TempDir dir;
  const std::string old = "old report\r\n";
  const std::string path = dir.write("kept.txt", old);
  dir.mkdir("a folder");
  const struct {
    const char* name;
    std::string path;
    std::error_code reason;
  } refused[] = {
      {"a folder", dir.file("a folder"), make_error_code(FileError::NotRegularFile)},
      {"a missing folder", dir.file(std::string("gone") + test::kSeparator + "report.txt"),
       std::make_error_code(std::errc::no_such_file_or_directory)},
  };
  // The codes are compared with their category, so a folder in the file's place must give
  // FileError::NotRegularFile and not some system error.
  for (const auto& c : refused) EXPECT_EQ(replaceFile(c.path, "new"), c.reason) << c.name;
  EXPECT_EQ(readFile(path), old);
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>({"a folder", "kept.txt"}));
}

}  // namespace
}  // namespace trawl
