#pragma once
// Replacing a file whole, so that a reader finds the old bytes or the new,
// never a part: the new file is made in a draft folder beside the one it
// replaces, written, synced and renamed over it.
//
// Draft folders are named "<file>.new-<pid>-XXXXXX". A writer holds an flock
// on its folder for as long as it lives, so that a draft of a killed writer
// (no lock held) is told from a live one whatever its pid has become since.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include "util/ownedfd.h"

namespace trawl {

// Where the bytes of `path` are: `path` itself or, when it is a link, the
// end of its chain of links, found with lstat and readlink alone, so that
// nothing is opened and nothing can block. `end` is set as far as the chain
// was followed; `st` describes it. ENOENT: nothing there (a link may lead
// to a file that does not exist yet); ELOOP: a chain longer than the
// kernel follows.
std::error_code followLinks(const std::string& path, std::string& end, struct stat& st);

// Why `file` does not open for reading, links not followed; nothing when it
// does. Opens without blocking, so a FIFO or device cannot hang it.
std::error_code whyNotReadable(const std::string& file);

class FileDraft {
 public:
  // Makes the draft folder beside `target` and takes its flock. Whoever
  // makes drafts and removes stale ones must share a lock of their own, or a
  // cleaner could take a folder in the instant before its flock is held.
  explicit FileDraft(std::string target);
  // Removes the folder with everything in it.
  ~FileDraft();
  FileDraft(const FileDraft&) = delete;
  FileDraft& operator=(const FileDraft&) = delete;

  // Why the folder could not be made; nothing when it was.
  std::error_code error() const { return error_; }
  const std::string& target() const { return target_; }

  // The path of `name` in the draft folder.
  std::string file(std::string_view name) const;

  // Why `files` files, the first of about `size` bytes, cannot be made in
  // the folder, found by making them; nothing when they can. For writers
  // that are not told why their own write failed.
  std::error_code whyNoRoom(std::int64_t size, int files) const;

  // Gives the file `name` of the folder permissions `mode`, puts it on disk
  // and renames it over the target: the replace itself.
  std::error_code replaceTarget(std::string_view name, mode_t mode) const;

 private:
  std::string target_;
  std::string folder_;
  OwnedFd lock_;
  std::error_code error_;
};

// Removes the draft folders of `target` that no live writer holds, those of
// earlier versions ("<file>.new-XXXXXX") too. A draft whose flock cannot be
// tried (no flock on that file system) and anything that is not a folder is
// kept.
void removeStaleDrafts(const std::string& target);

// Makes the file at `path` hold exactly `data` through a FileDraft. A failure
// at any step leaves what was at `path` (or nothing) as it was and returns
// the reason. A link is followed, so the link stays and its target is
// replaced; a file that is replaced keeps its permissions, a new one gets
// those the umask allows. Anything but a regular file at `path` is refused
// with FileError::NotRegularFile.
std::error_code replaceFile(const std::string& path, std::string_view data);

}  // namespace trawl
