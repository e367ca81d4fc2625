#include "util/replacefile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdlib>

#include "util/appendfile.h"
#include "util/fileerror.h"
#include "util/paths.h"
#include "util/posixfile.h"

namespace trawl {
namespace {

// The file a link leads to; `path` itself when nothing is there yet.
std::string followed(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved)) return resolved;
  return path;
}

// A hidden draft in `folder` made anew (never one that is there), open for
// writing; -1 with errno set when none can be made.
int makeDraft(const std::string& folder, const std::string& name, std::string* draft) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    *draft = fullPath(folder, "." + name + ".draft-" + std::to_string(::getpid()) + "-" +
                                  std::to_string(counter.fetch_add(1)));
    const int fd = posix::openRetrying(draft->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

std::error_code replaceFile(const std::string& path, std::string_view data) {
  ignoreFileSizeSignal();
  const std::string target = followed(path);
  struct stat old;
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  if (replacing && !S_ISREG(old.st_mode)) return make_error_code(FileError::NotRegularFile);

  std::string draft;
  const int fd = makeDraft(folderOf(target), std::string(nameOf(target)), &draft);
  if (fd < 0) return posix::lastError();
  std::error_code error;
  if (replacing && ::fchmod(fd, old.st_mode & 07777) != 0) error = posix::lastError();
  if (!error) error = writeAll(fd, data.data(), data.size());
  if (!error && ::fsync(fd) != 0) error = posix::lastError();
  if (::close(fd) != 0 && !error) error = posix::lastError();
  if (!error && ::rename(draft.c_str(), target.c_str()) != 0) error = posix::lastError();
  if (error) ::unlink(draft.c_str());
  return error;
}

}  // namespace trawl
