#include "util/fileio.h"

// The one open of the file layer on Linux, among FIFOs, links and devices.

#include <gtest/gtest.h>

#include "support/tempdir.h"

namespace trawl {
namespace {

// The one open of the file layer: never blocks, and hands out nothing but a
// regular file.
TEST(OpenRegularFile, OpensOnlyARegularFileAndNeverWaits) {
  test::TempDir dir;
  const std::string file = dir.write("file.txt", "12345");
  dir.mkdir("folder");
  const std::string fifo = dir.mkfifo("fifo");
  dir.symlink("file.txt", "link.txt");
  const struct {
    const char* name;
    std::string path;
    OpenFor how;
    Links links;
    std::error_code error;  // none: opened
  } cases[] = {
      {"a regular file", file, OpenFor::Reading, Links::Follow, {}},
      {"through a link", dir.file("link.txt"), OpenFor::Reading, Links::Follow, {}},
      {"a link where links are refused", dir.file("link.txt"), OpenFor::Reading, Links::Refuse,
       std::make_error_code(std::errc::too_many_symbolic_link_levels)},
      {"nothing there", dir.file("none"), OpenFor::Reading, Links::Follow,
       std::make_error_code(std::errc::no_such_file_or_directory)},
      {"a folder", dir.file("folder"), OpenFor::Reading, Links::Follow, make_error_code(FileError::NotRegularFile)},
      {"a FIFO without a writer", fifo, OpenFor::Reading, Links::Follow, make_error_code(FileError::NotRegularFile)},
      {"a device", "/dev/null", OpenFor::Appending, Links::Follow, make_error_code(FileError::NotRegularFile)},
  };
  for (const auto& c : cases) {
    std::error_code error;
    FileState state;
    const OwnedFd opened = openRegularFile(c.path, c.how, error, &state, c.links);
    EXPECT_EQ(error, c.error) << c.name << ": " << error.message();
    EXPECT_EQ(bool(opened), !c.error) << c.name;
    if (opened) {
      EXPECT_EQ(state.size, 5) << c.name;
    }
  }
}

}  // namespace
}  // namespace trawl
