#include "search/readhints.h"

#include <algorithm>
#include <chrono>
#include <new>

#include "util/detachedthread.h"
#include "util/filereader.h"

namespace trawl {

namespace {

// So many threads make hints, each taking a block of files next to each
// other at a time, so that the opens of different blocks (whose inodes the
// disk may still have to give) wait side by side, while the reads that the
// hints ask for queue up close together, where the disk's queue can merge
// neighbours.
constexpr unsigned kHintThreads = 8;
constexpr std::size_t kHintBlock = 32;
// How far the hints run ahead of the files that workers have claimed.
// Enough to keep the disk's queue full, little enough that the page cache
// keeps all they ask for: at most this many files, each up to a chunk; the
// reader's own read-ahead takes over after it.
constexpr std::size_t kHintFiles = 1024;
constexpr std::int64_t kHintPerFile = 256 * 1024;
// Hints rest after this many files in a row were in memory already.
constexpr int kCachedToRest = 64;
// Ample for a thread that holds one path; small, so that a thread that ends
// returns its stack to the C library's cache instead of unmapping it.
constexpr std::size_t kHintStack = 512 * 1024;

}  // namespace

void ReadHints::readWaited(const std::shared_ptr<const HintedPool>& pool) {
  if (!readsWait_.load(std::memory_order_relaxed)) {
    {
      std::lock_guard lock(mutex_);
      readsWait_.store(true, std::memory_order_relaxed);
    }
    wake_.notify_all();
  }
  std::call_once(started_, [&] {
    for (unsigned i = 0; i < kHintThreads; ++i) {
      if (startDetachedThread([self = shared_from_this(), pool] { self->run(*pool); }, kHintStack)) break;
      threadsStarted_.fetch_add(1, std::memory_order_relaxed);
    }
  });
}

void ReadHints::poolChanged() {
  { std::lock_guard lock(mutex_); }
  wake_.notify_all();
}

// Stands still while the pool is held or reads come from memory; ends at
// stop() or past the last file.
void ReadHints::run(const HintedPool& pool) {
  // Opens of many threads at once queue on the one lock of a shared
  // descriptor table (see the workers'). ThreadSanitizer counts descriptors
  // per process, so equal numbers in two tables would look to it like one
  // raced for.
#ifndef __SANITIZE_THREAD__
  (void)useOwnDescriptorTable();
#endif
  const std::size_t n = pool.fileCount();
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] {
        return pool.hasStopped() || (readsWait_.load(std::memory_order_relaxed) && !pool.isHeld());
      });
    }
    if (pool.hasStopped()) break;
    const std::size_t claimed = pool.firstUnclaimed();
    const std::size_t limit = std::min({n, pool.roomEnd(), claimed + kHintFiles});
    // Never behind the workers: a block starts at the first file unclaimed.
    std::size_t from = next_.load(std::memory_order_relaxed);
    std::size_t begin;
    do {
      begin = std::max(from, claimed);
    } while (begin < limit && !next_.compare_exchange_weak(from, begin + kHintBlock, std::memory_order_relaxed));
    if (begin >= n) break;
    if (begin >= limit) {
      // The workers are at the look-ahead's end: look again shortly.
      std::unique_lock lock(mutex_);
      wake_.wait_for(lock, std::chrono::milliseconds(1), [&] { return pool.hasStopped(); });
      continue;
    }
    for (std::size_t i = begin; i < std::min(begin + kHintBlock, n); ++i) {
      if (pool.hasStopped() || pool.isHeld()) break;
      if (i < pool.firstUnclaimed()) continue;  // a worker has it already
      ReadHint found = ReadHint::Skipped;
      try {
        found = adviseWillRead(pool.path(i), kHintPerFile);
      } catch (const std::bad_alloc&) {
        // no room for the path: the worker will tell
      }
      switch (found) {
        case ReadHint::Cached:
          if (!always_ && cachedInRow_.fetch_add(1, std::memory_order_relaxed) + 1 >= kCachedToRest) {
            cachedInRow_.store(0, std::memory_order_relaxed);
            readsWait_.store(false, std::memory_order_relaxed);
          }
          break;
        case ReadHint::Requested: cachedInRow_.store(0, std::memory_order_relaxed); break;
        case ReadHint::Skipped: break;
      }
    }
  }
}

}  // namespace trawl
