#pragma once
// Replacing a file whole, so that a reader finds the old bytes or the new,
// never a part: the new file is made in a draft folder beside the one it
// replaces, written, synced and renamed over it.
//
// Draft folders are named "<file>.new-<pid>-XXXXXX". A writer holds an flock
// on its folder for as long as it lives, so that a draft of a killed writer
// (no lock held) is told from a live one whatever its pid has become since.
// Every replace removes the stale drafts of its target first.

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

// Why `file` does not open for reading as a regular file, links not
// followed; nothing when it does. Opens without blocking, so a FIFO or
// device cannot hang it.
std::error_code whyNotReadable(const std::string& file);

// Why the file at `file` may not be replaced by this user; nothing when it
// may. FileError::ReadOnly when the user has no permission to write it, or
// when no one has (a file without any write permission is read-only to root
// too): a replace would otherwise make it new and keep it looking protected.
std::error_code whyNotWritable(const std::string& file);

class FileDraft {
 public:
  // Makes the draft folder beside `target` and takes its flock; a folder
  // that a cleaner of stale drafts takes before that is made again.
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

// Removes the draft folders of `target` that no live writer holds, those
// named without a pid ("<file>.new-XXXXXX") too. A draft whose flock cannot
// be tried (no flock on that file system) and anything that is not a folder
// is kept.
void removeStaleDrafts(const std::string& target);

// For the platform's part: the start of a draft folder's name, and the
// removal of one draft folder when no writer holds it.
std::string draftPrefix(const std::string& target);
void removeDraftIfStale(const std::string& path);

// Makes the file at `path` hold exactly `data` through a FileDraft. A failure
// at any step leaves what was at `path` (or nothing) as it was and returns
// the reason. A link is followed, so the link stays and its target is
// replaced; a file that is replaced keeps its permissions, a new one gets
// those the umask allows. Anything but a regular file at `path` is refused
// with FileError::NotRegularFile, a file this user may not write
// (whyNotWritable) with FileError::ReadOnly.
std::error_code replaceFile(const std::string& path, std::string_view data);

}  // namespace trawl
