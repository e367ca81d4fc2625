#include "util/ownedfd.h"

// (The open of the file layer on Linux: openregularfile_linux_test.cpp; on Windows:
// tests/util/windows/windows_files_test.cpp.)

#include <gtest/gtest.h>

#include "support/tempdir.h"
#include "util/fileio.h"

namespace trawl {
namespace {

// Whether `file` is open: the system still tells its state.
bool isOpen(FileHandle file) {
  FileState state;
  return !stateOf(file, state);
}

// Each handle is closed exactly once: by its last owner, when that goes or
// takes another.
TEST(OwnedFd, ClosesWhatItOwnsOnceAndNothingElse) {
  test::TempDir dir;
  std::error_code error;
  const FileHandle read = openRegularFile(dir.write("first", "1"), OpenFor::Reading, error).release();
  ASSERT_FALSE(error) << error.message();
  const FileHandle write = openRegularFile(dir.write("second", "2"), OpenFor::Reading, error).release();
  ASSERT_FALSE(error) << error.message();
  {
    OwnedFd first(read);
    OwnedFd second(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_TRUE(isOpen(read));
    OwnedFd other(write);
    second = std::move(other);
    EXPECT_FALSE(isOpen(read)) << "replaced, the old handle stays open";
    EXPECT_TRUE(isOpen(write));
    EXPECT_FALSE(second.close());
    EXPECT_FALSE(isOpen(write));
    EXPECT_FALSE(second.close()) << "a second close reports on a handle it no longer owns";
  }
}

}  // namespace
}  // namespace trawl
