/*
 * Closes a descriptor with a single attempt; EINTR is reported, not retried.
 */
#include "util/ownedfd.h"

#include <unistd.h>

#include "util/posixfile.h"

namespace trawl {

std::error_code closeFileHandle(FileHandle handle) {
  return ::close(handle) == 0 ? std::error_code() : posix::lastError();
}

}  // namespace trawl
