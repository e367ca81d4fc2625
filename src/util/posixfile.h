#pragma once
// Small POSIX pieces that the file routines share; not for use above util.

#include <fcntl.h>
#include <sys/types.h>

#include <cerrno>
#include <system_error>

namespace trawl::posix {

inline std::error_code lastError() { return {errno, std::generic_category()}; }

inline int openRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace trawl::posix
