#pragma once
// Threads that ask the system to start reading the files that a scan pool's
// workers will claim next, while the workers' reads wait for the disk, so
// that many reads are in flight while each worker waits for one. They read
// nothing themselves and hand nothing to anyone; they see the pool only
// through HintedPool.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

namespace trawl {

// What the hint threads may see of a pool: read-only, from any thread. Every
// answer may be stale by the time it is used; a stale one costs a hint too
// many or too few, never a wrong result.
class HintedPool {
 public:
  virtual std::size_t fileCount() const = 0;
  // The full path of file `index`; may throw std::bad_alloc.
  virtual std::string path(std::size_t index) const = 0;
  // The first file that no worker has claimed.
  virtual std::size_t firstUnclaimed() const = 0;
  // One past the last file that the look-ahead lets a worker claim now.
  virtual std::size_t roomEnd() const = 0;
  virtual bool hasStopped() const = 0;
  virtual bool isHeld() const = 0;

 protected:
  ~HintedPool() = default;
};

class ReadHints : public std::enable_shared_from_this<ReadHints> {
 public:
  // When hints are made: while the workers' reads wait for the disk, or
  // (for tests) for every file, in memory or not.
  enum class When { WhileReadsWait, Always };

  // Makes no thread. Made before the pool's first worker starts, so that
  // every thread sees `when` as it was made.
  explicit ReadHints(When when) : always_(when == When::Always) {}

  // A worker's read waited for the disk: hints are worth making again. The
  // first call starts the threads, each holding a share of `pool` and of
  // this; a thread the system refuses costs only speed.
  void readWaited(const std::shared_ptr<const HintedPool>& pool);

  // The pool stopped, or its last hold ended: threads waiting look again.
  // Call after the change is visible through the pool's view.
  void poolChanged();

  // Hint threads started so far; any thread.
  unsigned threadsStarted() const { return threadsStarted_.load(std::memory_order_relaxed); }

 private:
  void run(const HintedPool& pool);

  const bool always_;
  // Set by readWaited(), cleared by the threads when they find the files in
  // memory; set under `mutex_`, where the threads test it before they wait.
  std::atomic<bool> readsWait_{false};
  // The first file that no hint thread has taken, and how many files in a
  // row the hints found in memory.
  alignas(64) std::atomic<std::size_t> next_{0};
  std::atomic<int> cachedInRow_{0};
  std::atomic<unsigned> threadsStarted_{0};
  std::once_flag started_;
  std::mutex mutex_;  // for the threads' waits only
  std::condition_variable wake_;
};

}  // namespace trawl
