#include "util/folderlisting.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "support/tempdir.h"

namespace trawl {
namespace {

using Names = std::vector<std::string>;
using test::TempDir;

// One of each kind of entry a folder can hold, and names that test the
// pattern; the type in the directory entry decides most of them, a look-up
// only the links.
TEST(FolderListing, TextFilesAreRegularFilesAndLinksToThemNamedTxtInAnyCase) {
  TempDir dir;
  for (const char* name : {"plain.txt", "LOUD.TXT", "Mixed.Txt", "notes.txt.bak", "txt", "a.tx", "x.text", ".hidden.txt",
                           ".txt", "no extension"})
    dir.write(name, "x");
  dir.mkdir("folder.txt");
  dir.mkfifo("fifo.txt");
  dir.symlink("plain.txt", "link.txt");
  dir.symlink(".hidden.txt", "tohidden.txt");
  dir.symlink("folder.txt", "tofolder.txt");
  dir.symlink("/dev/null", "device.txt");
  dir.symlink("gone.txt", "dangling.txt");
  dir.symlink("self.txt", "self.txt");

  std::error_code error;
  EXPECT_EQ(listTextFiles(dir.path(), &error), Names({"link.txt", "LOUD.TXT", "Mixed.Txt", "plain.txt", "tohidden.txt"}));
  EXPECT_FALSE(error) << error.message();
  EXPECT_EQ(listSubfolders(dir.path(), &error), Names({"folder.txt", "tofolder.txt"}));
  EXPECT_FALSE(error) << error.message();
}

TEST(FolderListing, SortsIgnoringCaseWithAFixedOrderForTies) {
  // Shared heads longer than eight bytes, ties that differ only in case,
  // bytes past ASCII (not UTF-8 either), and a name that is a prefix of another.
  const Names sorted = {
      "_under.txt",  // '_' sorts after upper case but before lower case
      "a.txt",
      "A.TXT.txt",
      "a.txt.txt",
      "abcdefgh.txt",
      "ABCDEFGHi.txt",
      "abcdefghI2.txt",
      "abcdefghi2.txt",
      "b.txt",
      "Zebra.txt",
      "\xC3\x89t\xC3\xA9.txt",  // É and é: bytes, not letters, to the listing
      "\xC3\xA9t\xC3\xA9.txt",
      "\xFF.txt",
  };
  Names shuffled = sorted;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  TempDir dir;
  for (const std::string& name : shuffled) dir.write(name, "x");

  std::error_code error;
  EXPECT_EQ(listTextFiles(dir.path(), &error), sorted);
  EXPECT_FALSE(error) << error.message();
}

// One read gives both lists; a caller that waits hears, before the end,
// how many entries have been read after each batch of them.
TEST(FolderListing, OneReadGivesBothListsAndTellsAfterEachBatchHowManyEntriesItHasRead) {
  TempDir small;
  small.write("a.txt", "");
  small.mkdir("Sub");
  small.mkdir("sub.txt");
  std::vector<std::size_t> told;
  std::error_code error;
  const FolderEntries entries = listFolder(small.path(), &error, [&](std::size_t read) { told.push_back(read); });
  EXPECT_FALSE(error) << error.message();
  EXPECT_EQ(entries.textFiles->strings(), Names({"a.txt"}));
  EXPECT_EQ(entries.subfolders->strings(), Names({"Sub", "sub.txt"}));
  EXPECT_TRUE(told.empty());

  TempDir big;
  for (std::size_t i = 0; i < kManyEntries; ++i) big.write("f" + std::to_string(100000 + i) + ".txt", "");
  const FolderEntries many = listFolder(big.path(), &error, [&](std::size_t read) { told.push_back(read); });
  std::vector<std::size_t> batches;  // "." and ".." count too: 4 098 entries
  for (std::size_t read = kEntriesPerProgress; read <= kManyEntries; read += kEntriesPerProgress)
    batches.push_back(read);
  EXPECT_EQ(told, batches);
  EXPECT_EQ(many.textFiles->size(), kManyEntries);
  EXPECT_EQ((*many.textFiles)[0], "f100000.txt");
}

TEST(FolderListing, AFolderThatCannotBeListedGivesItsErrorAndNoNames) {
  TempDir dir;
  dir.write("file.txt", "x");
  const struct {
    const char* name;
    std::string path;
    std::errc error;
  } cases[] = {
      {"missing", dir.file("none"), std::errc::no_such_file_or_directory},
      {"a file", dir.file("file.txt"), std::errc::not_a_directory},
  };
  for (const auto& c : cases) {
    std::error_code error;
    EXPECT_TRUE(listTextFiles(c.path, &error).empty()) << c.name;
    EXPECT_EQ(error, c.error) << c.name << ": " << error.message();
    EXPECT_TRUE(listSubfolders(c.path, &error).empty()) << c.name;
    EXPECT_EQ(error, c.error) << c.name << ": " << error.message();
  }
}

}  // namespace
}  // namespace trawl
