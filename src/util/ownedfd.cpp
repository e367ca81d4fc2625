/*
 * Opens and closes owned descriptors, reporting errno as an error_code.
 */
#include "util/ownedfd.h"

#include "util/posixfile.h"

namespace trawl {

OwnedFd OwnedFd::open(const char* path, int flags, mode_t mode, std::error_code& error) {
  OwnedFd owned(posix::openRetrying(path, flags, mode));
  error = owned ? std::error_code() : posix::lastError();
  return owned;
}

std::error_code OwnedFd::close() {
  if (fd_ < 0) return {};
  // Emptied before closing, so the destructor never closes the number twice.
  return ::close(std::exchange(fd_, -1)) == 0 ? std::error_code() : posix::lastError();
}

}  // namespace trawl
