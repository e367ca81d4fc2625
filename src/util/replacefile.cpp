/*
 * Replaces a file by writing the new bytes to a draft in a locked folder beside it and renaming
 * that over the target. replaceFile resolves links first, so the draft sits next to the real file,
 * then writes, closes and hands over to replaceTarget, which syncs and renames. The draft's
 * destructor clears its folder whether or not the replace succeeded. The folder's flock ties the
 * two halves together: a draft holds it while alive, and the stale sweep deletes only folders
 * whose lock it can take.
 */
#include "util/replacefile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "util/appendfile.h"
#include "util/fileerror.h"
#include "util/paths.h"
#include "util/posixfile.h"

namespace trawl {
namespace {

using posix::lastError;

// As many links as the kernel follows before it gives ELOOP.
constexpr int kMaxLinks = 40;

constexpr int kNewFile = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
// Close-on-exec matters for the lock: a started program that inherited the descriptor would keep
// the flock after the writer died.
constexpr int kFolder = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// Removes the folder at `path` and the files in it through `folder`, its
// open descriptor, which this takes. It needs no descriptor more, so it also
// works where the last one has just been used. A folder within is left, and
// with it the folder itself: drafts hold only files.
void removeDraftFolder(OwnedFd folder, const std::string& path) {
  // closedir closes the descriptor once fdopendir succeeds, so ownership is released only then; on
  // failure `folder` still closes it.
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

bool allOf(std::string_view text, int (*test)(int)) {
  return std::all_of(text.begin(), text.end(), [test](char c) { return test(static_cast<unsigned char>(c)) != 0; });
}
int isAsciiDigit(int c) { return c >= '0' && c <= '9'; }
int isAsciiAlnum(int c) { return isAsciiDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "<base>.new-<pid>-XXXXXX", or "<base>.new-XXXXXX" as earlier versions
// named them; X is what mkdtemp puts there.
bool isDraftName(std::string_view name, std::string_view base) {
  constexpr std::string_view kInfix = ".new-";
  constexpr std::size_t kUnique = 6;
  if (!name.starts_with(base)) return false;
  name.remove_prefix(base.size());
  if (!name.starts_with(kInfix)) return false;
  name.remove_prefix(kInfix.size());
  // For base "a.txt", "a.txt.new-1234-Ab3xYz" leaves "1234-Ab3xYz" here: six unique characters at
  // the end, and before them "1234-", whose dash goes and whose rest must be digits. With "Ab3xYz"
  // alone the pid part is empty, the older form.
  if (name.size() < kUnique || !allOf(name.substr(name.size() - kUnique), isAsciiAlnum)) return false;
  std::string_view pid = name.substr(0, name.size() - kUnique);
  if (pid.empty()) return true;
  if (pid.back() != '-') return false;
  pid.remove_suffix(1);
  return !pid.empty() && allOf(pid, isAsciiDigit);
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
    // readlink cuts off silently, so a full buffer may hold only part of the link.
    if (static_cast<std::size_t>(n) == to.size()) return std::make_error_code(std::errc::filename_too_long);
    to.resize(static_cast<std::size_t>(n));
    // A relative link counts from the folder of the link itself: "/a/b/l" to "../c" gives
    // "/a/b/../c".
    end = !to.empty() && to[0] == '/' ? to : fullPath(folderOf(end), to);
  }
}

std::error_code whyNotReadable(const std::string& file) {
  std::error_code error;
  (void)OwnedFd::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC, 0, error);
  return error;
}

FileDraft::FileDraft(std::string target) : target_(std::move(target)) {
  std::string name = target_ + ".new-" + std::to_string(::getpid()) + "-XXXXXX";
  if (!::mkdtemp(name.data())) {
    error_ = lastError();
    return;
  }
  // Set only after mkdtemp succeeds, so the destructor takes an empty folder_ as nothing to
  // remove.
  folder_ = std::move(name);
  // Where the file system has no flock the draft is made all the same; it
  // is then never taken for a killed writer's.
  lock_ = OwnedFd::open(folder_.c_str(), kFolder, 0, error_);
  if (lock_) (void)::flock(lock_.get(), LOCK_EX | LOCK_NB);
}

FileDraft::~FileDraft() {
  if (lock_)
    removeDraftFolder(std::move(lock_), folder_);
  else if (!folder_.empty())
    (void)::rmdir(folder_.c_str());  // nothing was put in it
}

std::string FileDraft::file(std::string_view name) const { return fullPath(folder_, std::string(name)); }

std::error_code FileDraft::whyNoRoom(std::int64_t size, int files) const {
  std::vector<OwnedFd> probes;
  std::vector<std::string> names;
  std::error_code error;
  for (int i = 0; i < files && !error; ++i) {
    names.push_back(file("probe-" + std::to_string(i)));
    probes.push_back(OwnedFd::open(names.back().c_str(), kNewFile, S_IRUSR | S_IWUSR, error));
    // A file that could not be made is not ours to unlink below.
    if (error) names.pop_back();
  }
  if (!error && !probes.empty()) {
    const std::string block(64 * 1024, '\0');
    // A size of 100000 writes 65536 bytes, then 34464; zero or less only tests making the files.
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
  OwnedFd in = OwnedFd::open(draft.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0, error);
  if (error) return error;
  // fchmod sets the mode exactly, without the umask. The sync comes before the rename, so a crash
  // cannot leave the target's name on data that never reached the disk.
  if (::fchmod(in.get(), mode) != 0 || ::fsync(in.get()) != 0) return lastError();
  if ((error = in.close())) return error;
  if (::rename(draft.c_str(), target_.c_str()) != 0) return lastError();
  // The new name on disk too; the replace has happened whatever this gives.
  if (const OwnedFd folder = OwnedFd::open(folderOf(target_).c_str(), kFolder, 0, error)) (void)::fsync(folder.get());
  return {};
}

void removeStaleDrafts(const std::string& target) {
  const std::string folder = folderOf(target);
  const std::string_view base = nameOf(target);
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (!isDraftName(name, base)) continue;
    const std::string path = fullPath(folder, name);
    std::error_code notAFolder;
    OwnedFd draft = OwnedFd::open(path.c_str(), kFolder | O_NOFOLLOW, 0, notAFolder);
    // A lock taken here conflicts even with a draft of this same process, since each open has its
    // own; it stays held while the folder is emptied.
    if (draft && ::flock(draft.get(), LOCK_EX | LOCK_NB) == 0) removeDraftFolder(std::move(draft), path);
  }
}

std::error_code replaceFile(const std::string& path, std::string_view data) {
  ignoreFileSizeSignal();
  std::string target;
  struct stat old {};
  std::error_code error = followLinks(path, target, old);
  const bool replacing = !error;
  // A missing file is fine: `target` is then where the chain of links ends, and the new file goes
  // there.
  if (error && error != std::errc::no_such_file_or_directory) return error;
  if (replacing && !S_ISREG(old.st_mode)) return make_error_code(FileError::NotRegularFile);

  const FileDraft draft(target);
  if (draft.error()) return draft.error();
  constexpr std::string_view kName = "file";
  OwnedFd out = OwnedFd::open(draft.file(kName).c_str(), kNewFile, 0666, error);
  if (error) return error;
  struct stat made {};
  if (::fstat(out.get(), &made) != 0) return lastError();
  if ((error = writeAll(out.get(), data.data(), data.size())) || (error = out.close())) return error;
  // 0666 at creation let the umask cut the mode, so `made` holds what a new file should get, such
  // as 0644 under umask 022.
  return draft.replaceTarget(kName, (replacing ? old.st_mode : made.st_mode) & 07777);
}

}  // namespace trawl
