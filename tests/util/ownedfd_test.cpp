/*
 * Passes the two ends of a pipe between OwnedFd objects and asks the kernel after each step which
 * are still open, then opens a missing path to see the failure come back as an error code.
 */
#include "util/ownedfd.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>

namespace trawl {
namespace {

// F_GETFD changes nothing and fails on a closed descriptor.
bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

// Each descriptor is closed exactly once: by its last owner, when that goes
// or takes another.
TEST(OwnedFd, ClosesWhatItOwnsOnceAndNothingElse) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  // The plain numbers are kept because a moved-from owner no longer gives them.
  const int read = ends[0];
  const int write = ends[1];
  {
    OwnedFd first(read);
    OwnedFd second(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_TRUE(isOpen(read));
    OwnedFd other(write);
    second = std::move(other);
    EXPECT_FALSE(isOpen(read)) << "replaced, the old descriptor stays open";
    EXPECT_TRUE(isOpen(write));
    EXPECT_FALSE(second.close());
    EXPECT_FALSE(isOpen(write));
    EXPECT_FALSE(second.close()) << "a second close reports on a descriptor it no longer owns";
  }
  std::error_code error;
  const OwnedFd missing = OwnedFd::open("/nonexistent/file", O_RDONLY | O_CLOEXEC, 0, error);
  EXPECT_FALSE(missing);
  EXPECT_EQ(error, std::errc::no_such_file_or_directory);
}

}  // namespace
}  // namespace trawl
