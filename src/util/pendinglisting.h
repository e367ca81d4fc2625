#pragma once
// A folder listing run on a thread of its own, so that a file system that
// stalls holds up that thread only and the caller can stop waiting. A
// listing that never returns costs one parked thread; a folder whose
// listing is still stuck is not asked again while it hangs.

#include <chrono>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "util/detachedtask.h"

namespace trawl {

// listTextFiles or listSubfolders, or a stand-in with their contract.
using FolderLister = std::vector<std::string> (*)(const std::string& folder, std::error_code* error);

struct FolderContents {
  std::vector<std::string> names;
  std::error_code error;
};

// How long the window waits for a folder before it says so: 3 s, unless
// a test that makes folders hang has set a shorter time.
std::chrono::milliseconds folderResponseLimit();
void setFolderResponseLimit(std::chrono::milliseconds limit);

// What a listing that did not finish in time gives.
inline std::error_code notResponding() { return std::make_error_code(std::errc::timed_out); }

class PendingListing {
 public:
  // No listing; finished() is false.
  PendingListing() = default;

  // Starts listing `folder`. While an earlier listing of the same folder by
  // the same lister has been waited for in vain and still hangs, that one
  // is returned instead, already marked as stalled. When no thread can be
  // made, the listing runs here and is finished on return.
  static PendingListing start(FolderLister lister, const std::string& folder);

  bool valid() const { return task_.valid(); }
  // Waits up to `limit` for the listing; true once it has finished. A wait
  // that runs out marks the listing as stalled.
  bool waitFor(std::chrono::milliseconds limit) const;
  // The same, but gives false at once for a listing already waited for in
  // vain: a folder known to hang does not hold the caller again.
  bool waitUnlessStalled(std::chrono::milliseconds limit) const;
  bool finished() const { return task_.finished(); }
  // True when somebody has already waited for it in vain.
  bool stalled() const { return task_.waitedInVain(); }
  // The result; only once finished.
  const FolderContents& contents() const { return task_.result(); }

 private:
  using Key = std::pair<FolderLister, std::string>;
  PendingListing(DetachedTask<FolderContents> task, Key key) : task_(std::move(task)), key_(std::move(key)) {}

  DetachedTask<FolderContents> task_;
  Key key_;
};

// Lists `folder`, waiting at most `limit`; a listing that does not finish in
// time, or a folder whose earlier listing is still stuck, gives the error
// notResponding() at once.
FolderContents listWithin(FolderLister lister, const std::string& folder, std::chrono::milliseconds limit);

}  // namespace trawl
