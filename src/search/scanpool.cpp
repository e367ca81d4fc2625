#include "search/scanpool.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "search/matcher.h"
#include "util/filereader.h"
#include "util/paths.h"

namespace trawl {

namespace {

using Clock = std::chrono::steady_clock;

// Ample for a worker, whose buffer is on the heap.
constexpr std::size_t kWorkerStack = 512 * 1024;

// Hints, made while workers' reads wait for the disk: so many threads
// make them, each taking a block of files next to each other at a time, so
// that the opens of different blocks (whose inodes the disk may still have
// to give) wait side by side, while the reads that the hints ask for queue
// up close together, where the disk's queue can merge neighbours.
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

// How soon a worker asks again for the taker when memory ran out for the ask.
constexpr auto kAskAgain = std::chrono::milliseconds(10);

enum Phase : std::uint8_t { kWaiting, kOpened, kFinished };

// One file in flight. A worker writes it; the taker reads it and clears it
// when it takes the file. `result` is written before `phase` becomes
// kFinished (release) and read only after that is seen (acquire); `length`
// before kOpened the same way. A slot serves every file whose index is the
// same modulo the look-ahead: it is cleared before the count of files taken
// lets a worker claim the next one.
struct Slot {
  std::atomic<std::uint8_t> phase{kWaiting};
  std::atomic<std::int64_t> length{0};
  std::atomic<std::int64_t> scanned{0};  // a progress figure: relaxed, a late one shows an older figure
  FileResult result;

  void clear() {
    phase.store(kWaiting, std::memory_order_relaxed);
    length.store(0, std::memory_order_relaxed);
    scanned.store(0, std::memory_order_relaxed);
    result = {};
  }
};

std::int64_t now() { return Clock::now().time_since_epoch().count(); }

}  // namespace

// Every memory order below is the weakest that the code's correctness
// allows; where a mutex gives the order, the atomic's own is relaxed.
struct ScanPool::Shared {
  Shared(std::string f, std::shared_ptr<const FileNames> n, std::string needle, Attention a,
         std::chrono::milliseconds i)
      : folder(std::move(f)),
        names(std::move(n)),
        matcher(needle),
        interval(std::chrono::duration_cast<Clock::duration>(i).count()),
        attention(std::move(a)) {}

  const std::string folder;
  const std::shared_ptr<const FileNames> names;  // never null
  const Matcher matcher;
  const std::int64_t interval;  // in Clock ticks
  // Set by start() before the first worker starts; slots as many as files
  // may be in flight at once, so that memory does not grow with the folder.
  std::size_t lookahead = 0;
  std::unique_ptr<Slot[]> slots;
  std::vector<std::unique_ptr<FileReader>> readers;  // one a worker

  Slot& slotFor(std::size_t index) const { return slots[index % lookahead]; }

  // Claimed by every worker, each index once: only the count matters
  // (relaxed); the slot a claim leads to is ordered by `consumed`.
  alignas(64) std::atomic<std::size_t> next{0};
  // Files taken. Written by the taker alone, under `mutex` (see
  // publishTaken()), after it cleared their slots: release, so that a
  // worker that sees room (acquire) sees its slot cleared.
  alignas(64) std::atomic<std::size_t> consumed{0};
  // Written by stop() and hold()/release(), read by workers at every chunk,
  // relaxed: a late look costs one chunk, and the waits test both under
  // `mutex`, which the writers take before they notify (wakeAll()).
  alignas(64) std::atomic<bool> stopped{false};
  std::atomic<int> holds{0};
  // An ask outstanding, of each kind: set by whoever asks, cleared by the
  // taker's step (see ask() and rearm()).
  std::atomic<bool> askedLater{false};
  std::atomic<bool> askedUrgent{false};
  // When the taker last looked; written by it, read by askers to time a
  // later ask (relaxed: a stale one only moves that time).
  std::atomic<std::int64_t> lastRefresh{0};
  // Workers still running; the last one out asks (acq_rel: what every other
  // published happens before that ask).
  std::atomic<unsigned> liveWorkers{0};
  // Every worker has been made; set by start(), tested under `mutex`.
  std::atomic<bool> go{false};
  // A worker's read waited for the disk: hints for the next files are worth
  // making. Set by workers, cleared by the hinting threads when they find
  // the files in memory; set under `mutex` (see noteReadWaited()), where the
  // hinting threads test it.
  std::atomic<bool> readsWait{false};
  // The first file that no hinting thread has taken, and how many files in
  // a row the hints found in memory; the hinting threads' own.
  alignas(64) std::atomic<std::size_t> hintNext{0};
  std::atomic<int> cachedInRow{0};
  std::once_flag hintersStarted;
  bool hintsAlways = false;  // set by start() before any thread

  std::mutex mutex;  // for waits, and for the count of files taken
  std::condition_variable wake;
  int waitingForRoom = 0;  // under `mutex`

  std::mutex attentionMutex;
  Attention attention;  // empty once stopped

  // The taker's own, on its thread only.
  bool taking = false;    // inside takeReady()
  bool allTaken = false;  // Taker::allTaken() has come

  // A store that a wait tests for, followed by this, is never missed: the
  // waiter tests under the lock, so it either sees the store or is waiting
  // by the time the notice comes.
  void wakeAll() {
    { std::lock_guard lock(mutex); }
    wake.notify_all();
  }

  // Whoever asks sets the flag (acq_rel, so that the step that clears it
  // sees what the asker published before asking); only the one that set it
  // calls the taker. The relaxed look first keeps the flag's line shared
  // while an ask is outstanding. An ask that finds one outstanding makes
  // none, and the step answering that one may have looked already: its news
  // is late, never lost, since every worker asks again at its next chunk,
  // file or wait for room, and the last one out asks urgently.
  // When memory runs out for the call itself, nothing went out: an ask that
  // `insists` (a worker's urgent one, which the run may wait on) is tried
  // again until it goes out or the run stops; any other is left to the next.
  void ask(bool urgent, bool insist = false) {
    std::atomic<bool>& asked = urgent ? askedUrgent : askedLater;
    if (asked.load(std::memory_order_relaxed) || asked.exchange(true, std::memory_order_acq_rel)) return;
    std::int64_t delay = 0;
    if (!urgent) delay = std::max<std::int64_t>(0, lastRefresh.load(std::memory_order_relaxed) + interval - now());
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(Clock::duration(delay));
    for (;;) {
      {
        std::lock_guard lock(attentionMutex);
        if (!attention) return;
        try {
          attention(ms, urgent);
          return;
        } catch (const std::bad_alloc&) {
          // nothing went out
        }
      }
      if (!insist || stopped.load(std::memory_order_relaxed)) break;
      std::this_thread::sleep_for(kAskAgain);
    }
    asked.store(false, std::memory_order_relaxed);
  }

  // The taker answers an ask of this kind; the interval starts again.
  void rearm(bool urgent) {
    lastRefresh.store(now(), std::memory_order_relaxed);
    (urgent ? askedUrgent : askedLater).exchange(false, std::memory_order_acq_rel);
  }

  // The taker has taken files [0, count). Under the lock that waiting
  // workers test for room under, so that the wake-up cannot be lost: with
  // the store outside it, the test of waitingForRoom below could miss a
  // worker that has just counted itself while that worker misses the new
  // count, and both would then rest on a sequentially consistent store and
  // load each; one weakened would leave the workers asleep for good.
  void publishTaken(std::size_t count) {
    if (count == consumed.load(std::memory_order_relaxed)) return;  // the taker's own
    bool waiting;
    {
      std::lock_guard lock(mutex);
      consumed.store(count, std::memory_order_release);
      waiting = waitingForRoom > 0;
    }
    if (waiting) wake.notify_all();
  }

  // Blocks while held; false once stopped.
  bool waitWhileHeld() {
    if (holds.load(std::memory_order_relaxed) > 0) {
      std::unique_lock lock(mutex);
      wake.wait(lock, [&] {
        return holds.load(std::memory_order_relaxed) == 0 || stopped.load(std::memory_order_relaxed);
      });
    }
    return !stopped.load(std::memory_order_relaxed);
  }

  // Blocks until file `index` is within the look-ahead; false once stopped.
  bool waitForRoom(std::size_t index) {
    const auto room = [&] { return index < consumed.load(std::memory_order_acquire) + lookahead; };
    if (room()) return !stopped.load(std::memory_order_relaxed);
    {
      std::lock_guard lock(mutex);
      ++waitingForRoom;
    }
    // Not under `mutex`: the taker's attention takes the window's lock. The
    // taker may take what is done before the lock is back: the wait tests
    // for room first.
    ask(true, true);
    std::unique_lock lock(mutex);
    wake.wait(lock, [&] { return stopped.load(std::memory_order_relaxed) || room(); });
    --waitingForRoom;
    return !stopped.load(std::memory_order_relaxed);
  }

  // Publishes one file's progress into its slot as the scan goes.
  struct SlotProgress final : ScanProgress {
    Shared& s;
    Slot& slot;

    SlotProgress(Shared& shared, Slot& fileSlot) : s(shared), slot(fileSlot) {}

    void opened(std::int64_t length) override {
      slot.length.store(length, std::memory_order_relaxed);
      slot.phase.store(kOpened, std::memory_order_release);
      s.ask(false);  // a read that stalls now still shows whose it is
    }
    bool goOn() override { return s.waitWhileHeld(); }
    void scanned(std::int64_t bytes) override {
      slot.scanned.store(bytes, std::memory_order_relaxed);
      s.ask(false);
    }
  };

  // The hinting threads begin with the first read that waits: a run on
  // files in memory makes none.
  static void noteReadWaited(const std::shared_ptr<Shared>& self) {
    Shared& s = *self;
    if (s.readsWait.load(std::memory_order_relaxed)) return;
    {
      std::lock_guard lock(s.mutex);
      s.readsWait.store(true, std::memory_order_relaxed);
    }
    s.wake.notify_all();
    std::call_once(s.hintersStarted, [&] { startHinters(self); });
  }

  void scan(FileReader& reader, std::size_t index) {
    Slot& slot = slotFor(index);
    SlotProgress progress(*this, slot);
    try {
      slot.result = scanFile(reader, matcher, folder, std::string((*names)[index]), progress);
    } catch (const std::bad_alloc&) {
      slot.result = {};
      slot.result.status = FileResult::Status::OutOfMemory;
      slot.result.error = std::make_error_code(std::errc::not_enough_memory);
    }
    // Once published, the slot is the taker's, who may clear it at once.
    const bool failed = slot.result.status != FileResult::Status::Read;
    slot.phase.store(kFinished, std::memory_order_release);
    ask(failed, failed);  // a box to show should not wait for the interval
  }

  // What a worker thread holds: a share of the pool, and its reader.
  struct Worker {
    std::shared_ptr<Shared> shared;
    FileReader* reader;
  };

  static void* work(void* started) {
    const std::unique_ptr<Worker> worker(static_cast<Worker*>(started));
    Shared& s = *worker->shared;
    FileReader& reader = *worker->reader;
    // Making a thread maps memory; workers faulting pages in meanwhile made
    // each creation wait, and the last worker began when the first were done.
    {
      std::unique_lock lock(s.mutex);
      s.wake.wait(lock, [&] {
        return s.go.load(std::memory_order_relaxed) || s.stopped.load(std::memory_order_relaxed);
      });
    }
    // Opens and closes of many threads at once queue on the one lock of a
    // shared descriptor table. Without a table of its own a worker still
    // reads, only slower. ThreadSanitizer counts descriptors per process, so
    // equal numbers in two tables would look to it like one raced for.
#ifndef __SANITIZE_THREAD__
    (void)useOwnDescriptorTable();
#endif
    const std::size_t n = s.names->size();
    for (;;) {
      if (!s.waitWhileHeld()) break;
      const std::size_t index = s.next.fetch_add(1, std::memory_order_relaxed);
      if (index >= n || !s.waitForRoom(index)) break;
      s.scan(reader, index);
      if (reader.waitedForDisk()) noteReadWaited(worker->shared);
    }
    // The last one out makes sure the taker sees the last result.
    if (s.liveWorkers.fetch_sub(1, std::memory_order_acq_rel) == 1) s.ask(true, true);
    return nullptr;
  }

  // A hinting thread: while workers' reads wait for the disk, it asks the
  // system to start reading the files that workers will claim next, so that
  // many reads are in flight while each worker waits for one. It reads
  // nothing itself and hands nothing to the taker; it stands still while
  // held and ends at stop() or past the last file.
  static void* hint(void* started) {
    const std::unique_ptr<std::shared_ptr<Shared>> self(static_cast<std::shared_ptr<Shared>*>(started));
    Shared& s = **self;
#ifndef __SANITIZE_THREAD__
    (void)useOwnDescriptorTable();
#endif
    const std::size_t n = s.names->size();
    for (;;) {
      {
        std::unique_lock lock(s.mutex);
        s.wake.wait(lock, [&] {
          return s.stopped.load(std::memory_order_relaxed) ||
                 (s.readsWait.load(std::memory_order_relaxed) && s.holds.load(std::memory_order_relaxed) == 0);
        });
      }
      if (s.stopped.load(std::memory_order_relaxed)) break;
      const std::size_t claimed = s.next.load(std::memory_order_relaxed);
      const std::size_t limit =
          std::min({n, s.consumed.load(std::memory_order_relaxed) + s.lookahead, claimed + kHintFiles});
      // Never behind the workers: a block starts at the first file unclaimed.
      std::size_t from = s.hintNext.load(std::memory_order_relaxed);
      std::size_t begin;
      do {
        begin = std::max(from, claimed);
      } while (begin < limit &&
               !s.hintNext.compare_exchange_weak(from, begin + kHintBlock, std::memory_order_relaxed));
      if (begin >= n) break;
      if (begin >= limit) {
        std::unique_lock lock(s.mutex);
        s.wake.wait_for(lock, std::chrono::milliseconds(1), [&] { return s.stopped.load(std::memory_order_relaxed); });
        continue;
      }
      for (std::size_t i = begin; i < std::min(begin + kHintBlock, n); ++i) {
        if (s.stopped.load(std::memory_order_relaxed) || s.holds.load(std::memory_order_relaxed) > 0) break;
        if (i < s.next.load(std::memory_order_relaxed)) continue;  // a worker has it already
        ReadHint found = ReadHint::Skipped;
        try {
          found = adviseWillRead(fullPath(s.folder, std::string((*s.names)[i])), kHintPerFile);
        } catch (const std::bad_alloc&) {
          // no room for the path: the worker will tell
        }
        switch (found) {
          case ReadHint::Cached:
            if (!s.hintsAlways && s.cachedInRow.fetch_add(1, std::memory_order_relaxed) + 1 >= kCachedToRest) {
              s.cachedInRow.store(0, std::memory_order_relaxed);
              s.readsWait.store(false, std::memory_order_relaxed);
            }
            break;
          case ReadHint::Requested: s.cachedInRow.store(0, std::memory_order_relaxed); break;
          case ReadHint::Skipped: break;
        }
      }
    }
    return nullptr;
  }

  // Detached like the workers; each holds a share of the pool. A thread
  // refused costs only speed.
  static void startHinters(const std::shared_ptr<Shared>& self) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return;
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_attr_setstacksize(&attributes, kWorkerStack);
    for (unsigned i = 0; i < kHintThreads; ++i) {
      std::shared_ptr<Shared>* share = new (std::nothrow) std::shared_ptr<Shared>(self);
      if (!share) break;
      pthread_t thread;
      if (pthread_create(&thread, &attributes, &Shared::hint, share) != 0) {
        delete share;
        break;
      }
    }
    pthread_attr_destroy(&attributes);
  }
};

ScanPool::ScanPool(std::string folder, std::shared_ptr<const FileNames> names, std::string needle, Attention attention,
                   std::chrono::milliseconds interval)
    : shared_(std::make_shared<Shared>(std::move(folder), std::move(names), std::move(needle), std::move(attention),
                                       interval)) {}

ScanPool::~ScanPool() { stop(); }

unsigned ScanPool::start(unsigned workers, std::error_code& error, std::size_t lookaheadPerWorker, Hints hints) {
  const std::size_t files = std::max<std::size_t>(shared_->names->size(), 1);
  shared_->lookahead = std::clamp<std::size_t>(lookaheadPerWorker * std::size_t{workers}, 1, files);
  try {
    shared_->slots.reset(new Slot[shared_->lookahead]);
  } catch (const std::bad_alloc&) {
    error = std::make_error_code(std::errc::not_enough_memory);
    return 0;
  }
  // Detached, and with small stacks: a thread that ends returns its stack to
  // the C library's cache instead of unmapping megabytes, which at the end of
  // a run held up every thread still working.
  pthread_attr_t attributes;
  if (const int e = pthread_attr_init(&attributes)) {
    error = {e, std::generic_category()};
    return 0;
  }
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_attr_setstacksize(&attributes, kWorkerStack);
  // Every buffer first, and freed with the pool, not as each worker ends:
  // mapping or unmapping memory while other workers fault pages in makes
  // each wait for the other.
  try {
    while (shared_->readers.size() < workers)
      shared_->readers.push_back(std::make_unique<FileReader>(shared_->matcher.carry()));
  } catch (const std::bad_alloc&) {
    error = std::make_error_code(std::errc::not_enough_memory);
  }
  unsigned started = 0;
  for (const std::unique_ptr<FileReader>& reader : shared_->readers) {
    std::unique_ptr<Shared::Worker> worker;
    try {
      worker.reset(new Shared::Worker{shared_, reader.get()});
    } catch (const std::bad_alloc&) {
      error = std::make_error_code(std::errc::not_enough_memory);
      break;
    }
    shared_->liveWorkers.fetch_add(1, std::memory_order_relaxed);  // before the thread that counts it down
    pthread_t thread;
    if (const int e = pthread_create(&thread, &attributes, &Shared::work, worker.get())) {
      shared_->liveWorkers.fetch_sub(1, std::memory_order_relaxed);
      error = {e, std::generic_category()};
      break;
    }
    worker.release();  // the thread's now
    ++started;
  }
  pthread_attr_destroy(&attributes);
  if (started > 0 && hints == Hints::Always) {
    shared_->hintsAlways = true;
    Shared::noteReadWaited(shared_);
  }
  shared_->go.store(true, std::memory_order_relaxed);
  shared_->wakeAll();
  return started;
}

void ScanPool::stop() {
  Shared& s = *shared_;
  s.stopped.store(true, std::memory_order_relaxed);
  s.wakeAll();
  Attention gone;
  {
    std::lock_guard lock(s.attentionMutex);
    gone = std::move(s.attention);
    s.attention = nullptr;
  }
  // `gone` may own the last reference to this pool's owner: it goes out of
  // scope with no lock held.
}

// Only the count matters: the waits that a hold stops are ordered by
// wakeAll().
void ScanPool::hold() { shared_->holds.fetch_add(1, std::memory_order_relaxed); }

void ScanPool::release() {
  if (shared_->holds.fetch_sub(1, std::memory_order_relaxed) == 1) {
    shared_->wakeAll();
    shared_->ask(true);
  }
}

void ScanPool::takeReady(bool urgent, Taker& taker) {
  Shared& s = *shared_;
  s.rearm(urgent);
  // A hold is the taker's own (a box), or comes to it through an ask.
  if (s.taking || s.allTaken || s.holds.load(std::memory_order_relaxed) > 0) return;
  // However the step ends (a taker's failure to allocate included), the
  // files it took are published and the next step may begin.
  struct Step {
    Shared& s;
    std::size_t taken;
    ~Step() {
      s.publishTaken(taken);
      s.taking = false;
    }
  } step{s, s.consumed.load(std::memory_order_relaxed)};
  s.taking = true;

  const std::size_t n = s.names->size();
  while (step.taken < n) {
    Slot& slot = s.slotFor(step.taken);
    if (slot.phase.load(std::memory_order_acquire) != kFinished) break;
    const FileResult result = slot.result;
    slot.clear();
    const std::size_t index = step.taken++;
    // A failed file's box may stay open for long; the others are published
    // together when the step ends.
    if (result.status != FileResult::Status::Read) s.publishTaken(step.taken);
    if (!taker.take(index, (*s.names)[index], result)) return;
  }
  if (step.taken == n) {
    s.allTaken = true;
    taker.allTaken();
    return;
  }
  const Slot& slot = s.slotFor(step.taken);
  Progress front;
  front.opened = slot.phase.load(std::memory_order_acquire) >= kOpened;
  front.length = slot.length.load(std::memory_order_relaxed);
  front.scanned = slot.scanned.load(std::memory_order_relaxed);
  if (!taker.front(step.taken, (*s.names)[step.taken], front)) s.ask(false);
}

}  // namespace trawl
