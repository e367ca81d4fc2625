#include "util/paths.h"

// (The log's place and the folders made for it, and the "/" of a full
// path, on Linux: paths_linux_test.cpp; on Windows:
// tests/util/windows/windows_files_test.cpp.)

#include <gtest/gtest.h>

#include "support/tempdir.h"

namespace trawl {
namespace {

TEST(Paths, FolderAndNameSplitAtTheLastSeparator) {
  // A path without a separator lies in ".", while one whose only separator is the first keeps "/"
  // as its folder, not an empty string. A final separator leaves an empty name.
  const struct {
    const char* path;
    const char* folder;
    const char* name;
  } cases[] = {
      {"/a/b/c.txt", "/a/b", "c.txt"},
      {"/c.txt", "/", "c.txt"},
      {"c.txt", ".", "c.txt"},
      {"a/", "a", ""},
      {"/", "/", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(folderOf(c.path), c.folder) << c.path;
    EXPECT_EQ(nameOf(c.path), c.name) << c.path;
  }
}

TEST(Paths, EnsureParentFolderFailsWhereAFileIsInTheWay) {
  test::TempDir dir;
  const std::string file = dir.write("file", "x");
  // The file blocks the path once as the direct parent and once a level higher, where a folder
  // would have to be made inside it.
  for (const std::string& path : {file + "/trawlmrk.log", file + "/sub/trawlmrk.log"}) {
    EXPECT_EQ(ensureParentFolder(path), std::errc::not_a_directory) << path;
  }
}

}  // namespace
}  // namespace trawl
