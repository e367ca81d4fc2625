#include "util/pendinglisting.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace trawl {

struct ListingState {
  FolderLister lister;
  std::string folder;
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  bool stalled = false;
  FolderContents contents;
};

namespace {

using Key = std::pair<FolderLister, std::string>;

// Listings that a caller gave up on and that have not returned yet.
std::mutex g_stuckMutex;
std::map<Key, std::weak_ptr<ListingState>>& stuck() {
  static auto* listings = new std::map<Key, std::weak_ptr<ListingState>>;  // outlives parked threads
  return *listings;
}

}  // namespace

PendingListing PendingListing::start(FolderLister lister, const std::string& folder) {
  {
    const std::lock_guard lock(g_stuckMutex);
    const auto found = stuck().find({lister, folder});
    if (found != stuck().end()) {
      if (auto state = found->second.lock()) {
        PendingListing again;
        again.state_ = std::move(state);
        return again;
      }
      stuck().erase(found);
    }
  }

  auto state = std::make_shared<ListingState>();
  state->lister = lister;
  state->folder = folder;
  const auto run = [](const std::shared_ptr<ListingState>& s) {
    FolderContents contents;
    contents.names = s->lister(s->folder, &contents.error);
    bool wasStalled = false;
    {
      const std::lock_guard lock(s->mutex);
      s->contents = std::move(contents);
      s->finished = true;
      wasStalled = s->stalled;
    }
    s->done.notify_all();
    if (wasStalled) {
      const std::lock_guard lock(g_stuckMutex);
      const auto found = stuck().find({s->lister, s->folder});
      if (found != stuck().end() && found->second.lock() == s) stuck().erase(found);
    }
  };
  try {
    std::thread(run, state).detach();
  } catch (const std::system_error&) {
    run(state);  // no thread to be had: better a wait than no listing
  }
  PendingListing listing;
  listing.state_ = std::move(state);
  return listing;
}

bool PendingListing::waitFor(std::chrono::milliseconds limit) const {
  if (!state_) return false;
  std::unique_lock lock(state_->mutex);
  if (state_->done.wait_for(lock, limit, [&] { return state_->finished; })) return true;
  if (!state_->stalled) {
    state_->stalled = true;
    lock.unlock();
    const std::lock_guard stuckLock(g_stuckMutex);
    // The thread may have finished meanwhile; then it found no mark and
    // nothing must be left behind for it.
    const std::lock_guard again(state_->mutex);
    if (!state_->finished) stuck()[{state_->lister, state_->folder}] = state_;
  }
  return false;
}

bool PendingListing::waitUnlessStalled(std::chrono::milliseconds limit) const {
  if (stalled() && !finished()) return false;
  return waitFor(limit);
}

bool PendingListing::finished() const {
  if (!state_) return false;
  const std::lock_guard lock(state_->mutex);
  return state_->finished;
}

bool PendingListing::stalled() const {
  if (!state_) return false;
  const std::lock_guard lock(state_->mutex);
  return state_->stalled;
}

const FolderContents& PendingListing::contents() const { return state_->contents; }

FolderContents listWithin(FolderLister lister, const std::string& folder, std::chrono::milliseconds limit) {
  const PendingListing listing = PendingListing::start(lister, folder);
  if (listing.waitUnlessStalled(limit)) return listing.contents();
  return {{}, notResponding()};
}

}  // namespace trawl
