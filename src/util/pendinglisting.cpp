#include "util/pendinglisting.h"

#include <atomic>
#include <map>
#include <mutex>

namespace trawl {

namespace {

std::atomic<std::chrono::milliseconds::rep> responseLimitMs{3000};

// Listings that a caller gave up on and that have not returned yet.
using StuckListings = std::map<std::pair<FolderLister, std::string>, DetachedTask<FolderContents>>;
std::mutex g_stuckMutex;
StuckListings& stuck() {
  static auto* listings = new StuckListings;  // outlives parked threads
  return *listings;
}

}  // namespace

std::chrono::milliseconds folderResponseLimit() { return std::chrono::milliseconds(responseLimitMs.load()); }

void setFolderResponseLimit(std::chrono::milliseconds limit) { responseLimitMs.store(limit.count()); }

PendingListing PendingListing::start(FolderLister lister, const std::string& folder) {
  Key key{lister, folder};
  {
    const std::lock_guard lock(g_stuckMutex);
    const auto found = stuck().find(key);
    if (found != stuck().end()) {
      if (!found->second.finished()) return {found->second, std::move(key)};
      stuck().erase(found);
    }
  }
  auto list = [lister, folder] {
    FolderContents contents;
    contents.names = lister(folder, &contents.error);
    return contents;
  };
  // A listing that answers after all is no longer stuck.
  auto answeredLate = [key] {
    const std::lock_guard lock(g_stuckMutex);
    const auto found = stuck().find(key);
    if (found != stuck().end() && found->second.finished()) stuck().erase(found);
  };
  auto task = DetachedTask<FolderContents>::start(list, answeredLate);
  if (task.startError()) task = DetachedTask<FolderContents>::finishedWith(list());  // better a wait than no listing
  return {std::move(task), std::move(key)};
}

bool PendingListing::waitFor(std::chrono::milliseconds limit) const {
  if (task_.waitFor(limit)) return true;
  if (!task_.valid()) return false;
  const std::lock_guard lock(g_stuckMutex);
  // It may have answered meanwhile; then it found no entry to remove and
  // none must be left behind for it.
  if (!task_.finished()) stuck().insert_or_assign(key_, task_);
  return false;
}

bool PendingListing::waitUnlessStalled(std::chrono::milliseconds limit) const {
  if (stalled() && !finished()) return false;
  return waitFor(limit);
}

FolderContents listWithin(FolderLister lister, const std::string& folder, std::chrono::milliseconds limit) {
  const PendingListing listing = PendingListing::start(lister, folder);
  if (listing.waitUnlessStalled(limit)) return listing.contents();
  return {{}, notResponding()};
}

}  // namespace trawl
