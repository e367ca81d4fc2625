#pragma once
// A folder listing run on a thread of its own, so that a file system that
// stalls holds up that thread only and the caller can stop waiting. A
// listing that never returns costs one parked thread; a folder whose
// listing is still stuck is not asked again while it hangs.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>

#include "util/detachedtask.h"
#include "util/folderlisting.h"

namespace trawl {

// listFolder, or a stand-in with its contract.
using FolderLister = FolderEntries (*)(const std::string& folder, std::error_code* error, const EntriesRead& onRead);

struct FolderContents {
  FolderEntries entries;
  std::error_code error;
};

// How long the window waits for a folder before it says so, counted from the
// start or from the last entries a folder still being read gave: 3 s, unless
// a test that makes folders hang has set a shorter time.
std::chrono::milliseconds folderResponseLimit();
void setFolderResponseLimit(std::chrono::milliseconds limit);

// What the window's folder list reads a folder with: listFolder, unless a
// test that holds a listing part way has set a stand-in.
FolderLister windowFolderLister();
void setWindowFolderLister(FolderLister lister);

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
  // As waitUnlessStalled, but true as soon as the folder has given many
  // entries (see listFolder): it answers, and the rest is not waited for.
  bool waitUntilUnderWay(std::chrono::milliseconds limit) const;
  // How long the listing has given no entries: since the last it read, or
  // since it started. Takes no lock, for a caller that looks often.
  std::chrono::steady_clock::duration quietFor() const;
  bool finished() const { return task_.finished(); }
  // True when somebody has already waited for it in vain.
  bool stalled() const { return task_.waitedInVain(); }
  // The result; only once finished.
  const FolderContents& contents() const { return task_.result(); }

 private:
  using Key = std::pair<FolderLister, std::string>;
  // What the waiting side hears before the end.
  struct Progress {
    std::mutex mutex;
    std::condition_variable changed;
    bool many = false;
    bool finished = false;
    // When the listing last read entries, on the steady clock; written by
    // the listing's thread alone.
    std::atomic<std::chrono::steady_clock::rep> lastRead{std::chrono::steady_clock::now().time_since_epoch().count()};
  };

  DetachedTask<FolderContents> task_;
  std::shared_ptr<Progress> progress_;
  Key key_;
};

}  // namespace trawl
