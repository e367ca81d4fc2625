#include "util/replacefile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "util/fileerror.h"
#include "util/fileio.h"
#include "util/paths.h"
#include "util/posixfile.h"

namespace trawl {
namespace {

using posix::lastError;

// As many links as the kernel follows before it gives ELOOP.
constexpr int kMaxLinks = 40;

constexpr int kNewFile = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
constexpr int kFolder = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// Removes the folder at `path` and the files in it through `folder`, its
// open descriptor, which this takes. It needs no descriptor more, so it also
// works where the last one has just been used. A folder within is left, and
// with it the folder itself: drafts hold only files.
void removeDraftFolder(OwnedFd folder, const std::string& path) {
  DIR* const dir = ::fdopendir(folder.get());
  if (!dir) return;
  (void)folder.release();
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") (void)::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
  (void)::rmdir(path.c_str());
}

// Opens `path` as the folder it is, or nothing; `error` says why.
OwnedFd openFolder(const std::string& path, std::error_code& error, int flags = 0) {
  OwnedFd folder(posix::openRetrying(path.c_str(), kFolder | flags));
  error = folder ? std::error_code() : lastError();
  return folder;
}

// Whether `folder` is still the folder at `path`: a cleaner of stale drafts
// may have taken it before its lock was held.
bool stillAt(const OwnedFd& folder, const std::string& path) {
  struct stat held, there;
  return ::fstat(folder.get(), &held) == 0 && ::lstat(path.c_str(), &there) == 0 && held.st_dev == there.st_dev &&
         held.st_ino == there.st_ino;
}

// The new file `path`, made only if nothing is there, links refused.
OwnedFd makeNewFile(const std::string& path, mode_t mode, std::error_code& error) {
  OwnedFd file(posix::openRetrying(path.c_str(), kNewFile, mode));
  error = file ? std::error_code() : lastError();
  return file;
}

}  // namespace

std::error_code followLinks(const std::string& path, std::string& end, struct stat& st) {
  end = path;
  for (int links = 0;; ++links) {
    if (::lstat(end.c_str(), &st) != 0) return lastError();
    if (!S_ISLNK(st.st_mode)) return {};
    if (links == kMaxLinks) return std::make_error_code(std::errc::too_many_symbolic_link_levels);
    std::string to(PATH_MAX, '\0');
    const ssize_t n = ::readlink(end.c_str(), to.data(), to.size());
    if (n < 0) return lastError();
    if (static_cast<std::size_t>(n) == to.size()) return std::make_error_code(std::errc::filename_too_long);
    to.resize(static_cast<std::size_t>(n));
    end = !to.empty() && to[0] == '/' ? to : fullPath(folderOf(end), to);
  }
}

std::error_code whyNotReadable(const std::string& file) {
  std::error_code error;
  (void)openRegularFile(file, OpenFor::Reading, error, nullptr, Links::Refuse);
  return error;
}

std::error_code whyNotWritable(const std::string& file) {
  struct stat st;
  if (::stat(file.c_str(), &st) != 0) return lastError();
  // Root may write anything; a file that no one may write is read-only to it too.
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return make_error_code(FileError::ReadOnly);
  if (::access(file.c_str(), W_OK) == 0) return {};
  if (errno == EACCES) return make_error_code(FileError::ReadOnly);
  return lastError();
}

FileDraft::FileDraft(std::string target) : target_(std::move(target)) {
  // A cleaner that takes the folder between its making and its lock leaves
  // it gone or another: made again then.
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::string name = draftPrefix(target_) + std::to_string(::getpid()) + "-XXXXXX";
    if (!::mkdtemp(name.data())) {
      error_ = lastError();
      return;
    }
    OwnedFd lock = openFolder(name, error_);
    if (!lock) {
      if (error_ == std::errc::no_such_file_or_directory) continue;
      (void)::rmdir(name.c_str());
      return;
    }
    // A lock held already is a cleaner's, about to take the folder. Where
    // the file system has no flock the draft is made all the same; it is
    // then never taken for a killed writer's.
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) continue;
    if (!stillAt(lock, name)) continue;
    folder_ = std::move(name);
    lock_ = std::move(lock);
    return;
  }
  error_ = std::make_error_code(std::errc::resource_unavailable_try_again);
}

FileDraft::~FileDraft() {
  if (lock_) removeDraftFolder(std::move(lock_), folder_);
}

std::string FileDraft::file(std::string_view name) const { return fullPath(folder_, std::string(name)); }

std::error_code FileDraft::whyNoRoom(std::int64_t size, int files) const {
  std::vector<OwnedFd> probes;
  std::vector<std::string> names;
  std::error_code error;
  for (int i = 0; i < files && !error; ++i) {
    names.push_back(file("probe-" + std::to_string(i)));
    probes.push_back(makeNewFile(names.back(), S_IRUSR | S_IWUSR, error));
    if (error) names.pop_back();
  }
  if (!error && !probes.empty()) {
    const std::string block(64 * 1024, '\0');
    for (std::int64_t left = size; left > 0 && !error; left -= static_cast<std::int64_t>(block.size())) {
      const auto n = static_cast<std::size_t>(std::min<std::int64_t>(left, static_cast<std::int64_t>(block.size())));
      error = writeAll(probes.front().get(), block.data(), n);
    }
    if (!error && ::fsync(probes.front().get()) != 0) error = lastError();
  }
  for (const std::string& name : names) ::unlink(name.c_str());
  return error;
}

std::error_code FileDraft::replaceTarget(std::string_view name, mode_t mode) const {
  const std::string draft = file(name);
  std::error_code error;
  OwnedFd in = openRegularFile(draft, OpenFor::Reading, error, nullptr, Links::Refuse);
  if (!in) return error;
  if (::fchmod(in.get(), mode) != 0 || ::fsync(in.get()) != 0) return lastError();
  if ((error = in.close())) return error;
  if (::rename(draft.c_str(), target_.c_str()) != 0) return lastError();
  // The new name on disk too; the replace has happened whatever this gives.
  if (const OwnedFd folder = openFolder(folderOf(target_), error)) (void)::fsync(folder.get());
  return {};
}

void removeDraftIfStale(const std::string& path) {
  std::error_code notAFolder;
  OwnedFd draft = openFolder(path, notAFolder, O_NOFOLLOW);
  if (draft && ::flock(draft.get(), LOCK_EX | LOCK_NB) == 0) removeDraftFolder(std::move(draft), path);
}

std::error_code replaceFile(const std::string& path, std::string_view data) {
  ignoreFileSizeSignal();
  std::string target;
  struct stat old {};
  std::error_code error = followLinks(path, target, old);
  const bool replacing = !error;
  if (error && error != std::errc::no_such_file_or_directory) return error;
  if (replacing && !S_ISREG(old.st_mode)) return make_error_code(FileError::NotRegularFile);
  if (replacing && (error = whyNotWritable(target))) return error;
  removeStaleDrafts(target);

  const FileDraft draft(target);
  if (draft.error()) return draft.error();
  constexpr std::string_view kName = "file";
  OwnedFd out = makeNewFile(draft.file(kName), 0666, error);
  if (!out) return error;
  struct stat made {};
  if (::fstat(out.get(), &made) != 0) return lastError();
  if ((error = writeAll(out.get(), data.data(), data.size())) || (error = out.close())) return error;
  return draft.replaceTarget(kName, (replacing ? old.st_mode : made.st_mode) & 07777);
}

}  // namespace trawl
