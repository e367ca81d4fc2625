#include "util/pendinglisting.h"

#include <atomic>
#include <map>
#include <mutex>

namespace trawl {

namespace {

std::atomic<std::chrono::milliseconds::rep> responseLimitMs{3000};
std::atomic<FolderLister> windowLister{&listFolder};

// Listings that a caller gave up on and that have not returned yet.
using StuckListings = std::map<std::pair<FolderLister, std::string>, PendingListing>;
std::mutex g_stuckMutex;
StuckListings& stuck() {
  static auto* listings = new StuckListings;  // outlives parked threads
  return *listings;
}

}  // namespace

std::chrono::milliseconds folderResponseLimit() { return std::chrono::milliseconds(responseLimitMs.load()); }

void setFolderResponseLimit(std::chrono::milliseconds limit) { responseLimitMs.store(limit.count()); }

FolderLister windowFolderLister() { return windowLister.load(); }

void setWindowFolderLister(FolderLister lister) { windowLister.store(lister); }

PendingListing PendingListing::start(FolderLister lister, const std::string& folder) {
  Key key{lister, folder};
  {
    const std::lock_guard lock(g_stuckMutex);
    const auto found = stuck().find(key);
    if (found != stuck().end()) {
      if (!found->second.finished()) return found->second;
      stuck().erase(found);
    }
  }
  PendingListing listing;
  listing.key_ = key;
  listing.progress_ = std::make_shared<Progress>();
  auto list = [lister, folder, progress = listing.progress_] {
    bool told = false;  // that it has many entries
    const auto tell = [&](bool Progress::*what) {
      {
        const std::lock_guard lock(progress->mutex);
        (*progress).*what = true;
      }
      progress->changed.notify_all();
    };
    const auto read = [&](std::size_t entries) {
      progress->lastRead.store(std::chrono::steady_clock::now().time_since_epoch().count(), std::memory_order_relaxed);
      if (entries >= kManyEntries && !told) {
        told = true;
        tell(&Progress::many);
      }
    };
    FolderContents contents;
    contents.entries = lister(folder, &contents.error, read);
    tell(&Progress::finished);
    return contents;
  };
  // A listing that answers after all is no longer stuck.
  auto answeredLate = [key] {
    const std::lock_guard lock(g_stuckMutex);
    const auto found = stuck().find(key);
    if (found != stuck().end() && found->second.finished()) stuck().erase(found);
  };
  listing.task_ = DetachedTask<FolderContents>::start(list, answeredLate);
  if (listing.task_.startError())
    listing.task_ = DetachedTask<FolderContents>::finishedWith(list());  // better a wait than no listing
  return listing;
}

bool PendingListing::waitFor(std::chrono::milliseconds limit) const {
  if (task_.waitFor(limit)) return true;
  if (!task_.valid()) return false;
  const std::lock_guard lock(g_stuckMutex);
  // It may have answered meanwhile; then it found no entry to remove and
  // none must be left behind for it.
  if (!task_.finished()) stuck().insert_or_assign(key_, *this);
  return false;
}

bool PendingListing::waitUnlessStalled(std::chrono::milliseconds limit) const {
  if (stalled() && !finished()) return false;
  return waitFor(limit);
}

bool PendingListing::waitUntilUnderWay(std::chrono::milliseconds limit) const {
  if (!valid() || (stalled() && !finished())) return false;
  bool ended = false;
  {
    std::unique_lock lock(progress_->mutex);
    if (progress_->changed.wait_for(lock, limit, [&] { return progress_->many || progress_->finished; }) &&
        !progress_->finished)
      return true;
    ended = progress_->finished;
  }
  // Ended, its result on its way; or out of time, which marks it stalled.
  return waitFor(ended ? limit : std::chrono::milliseconds::zero());
}

std::chrono::steady_clock::duration PendingListing::quietFor() const {
  if (!progress_) return {};
  const std::chrono::steady_clock::duration lastRead(progress_->lastRead.load(std::memory_order_relaxed));
  return std::chrono::steady_clock::now().time_since_epoch() - lastRead;
}

}  // namespace trawl
