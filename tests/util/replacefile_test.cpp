#include "util/replacefile.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/tempdir.h"

namespace trawl {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FollowLinks, EndsWhereTheChainEndsAndSaysWhyItStops) {
  TempDir dir;
  dir.mkdir("sub");
  const std::string file = dir.write("sub/file", "x");
  dir.symlink("sub/file", "relative");
  dir.symlink(dir.file("relative"), "absolute-to-relative");
  dir.symlink("../sub/missing", "sub/dangling");
  dir.symlink("loop-b", "loop-a");
  dir.symlink("loop-a", "loop-b");
  const struct {
    const char* name;
    const char* path;
    std::string end;  // empty: not checked
    std::errc error;  // {}: none
  } cases[] = {
      {"a file is its own end", "sub/file", file, {}},
      {"a relative link from its own folder", "relative", file, {}},
      {"an absolute link to a link", "absolute-to-relative", file, {}},
      {"a link to nothing ends at the missing name", "sub/dangling", dir.file("sub/../sub/missing"),
       std::errc::no_such_file_or_directory},
      {"nothing there", "none", dir.file("none"), std::errc::no_such_file_or_directory},
      {"a loop", "loop-a", "", std::errc::too_many_symbolic_link_levels},
  };
  for (const auto& c : cases) {
    std::string end;
    struct stat st;
    const std::error_code error = followLinks(dir.file(c.path), end, st);
    if (c.error == std::errc()) {
      EXPECT_FALSE(error) << c.name << ": " << error.message();
    } else {
      EXPECT_EQ(error, c.error) << c.name << ": " << error.message();
    }
    if (!c.end.empty()) {
      EXPECT_EQ(end, c.end) << c.name;
    }
    if (!error) {
      EXPECT_TRUE(S_ISREG(st.st_mode)) << c.name;
    }
  }
}

TEST(FileDraft, ReplacesTheTargetWholeWithItsModeAndLeavesNothingBeside) {
  TempDir dir;
  const std::string target = dir.write("store.conf", "old");
  {
    const FileDraft draft(target);
    ASSERT_FALSE(draft.error()) << draft.error().message();
    EXPECT_EQ(draft.replaceTarget("never made", 0600), std::errc::no_such_file_or_directory);
    EXPECT_EQ(readFile(target), "old");

    TempDir source;
    fs::copy_file(source.write("new", "new content"), draft.file("new"));
    ASSERT_FALSE(draft.replaceTarget("new", 0640));
    EXPECT_EQ(readFile(target), "new content");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    dir.write(draft.file("left").substr(dir.path().size() + 1), "a file the writer left");
  }
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"store.conf"});
}

TEST(FileDraft, StaleDraftsAreTheFoldersNamedSoThatNoWriterHolds) {
  TempDir dir;
  const std::string target = dir.write("store.conf", "x");
  const struct {
    const char* name;
    bool draft;
  } folders[] = {
      {"store.conf.new-123-AbC123", true},
      {"store.conf.new-AbC123", true},  // as earlier versions named them
      {"store.conf.new-123-AbC12", false},
      {"store.conf.new--AbC123", false},
      {"store.conf.new-1a-AbC123", false},
      {"store.conf.new-AbC12!", false},
      {"store.conf.new-123-AbC1234", false},
      {"other.conf.new-123-AbC123", false},
      {"store.conf.old-123-AbC123", false},
  };
  for (const auto& f : folders) {
    dir.mkdir(f.name);
    dir.write(std::string(f.name) + "/draft.conf", "[Trawlmark]\n");
  }
  dir.write("store.conf.new-456-File12", "a file, not a draft");
  const FileDraft live(target);
  ASSERT_FALSE(live.error()) << live.error().message();

  removeStaleDrafts(target);
  std::vector<std::string> expected{"store.conf", "store.conf.new-456-File12",
                                    fs::path(live.file("x")).parent_path().filename().string()};
  for (const auto& f : folders)
    if (!f.draft) expected.push_back(f.name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(namesIn(dir.path()), expected);
}

}  // namespace
}  // namespace trawl
