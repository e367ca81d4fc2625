#include "search/scanpool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "search/matcher.h"
#include "search/readhints.h"
#include "util/detachedthread.h"
#include "util/fileio.h"
#include "util/filereader.h"
#include "util/paths.h"

namespace trawl {

namespace {

using Clock = std::chrono::steady_clock;

// Ample for a worker, whose buffer is on the heap; small, so that a thread
// that ends returns its stack to the C library's cache: unmapping megabytes
// at the end of a run holds up every thread still working.
constexpr std::size_t kWorkerStack = 512 * 1024;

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

// The Attention calls under way on this thread, innermost first: stop()
// from inside one must not wait for it, nor destroy the callback it runs.
struct AttentionCall {
  const void* pool;
  const AttentionCall* outer;
};
thread_local const AttentionCall* attentionCalls = nullptr;

int attentionCallsOnThisThread(const void* pool) {
  int count = 0;
  for (const AttentionCall* call = attentionCalls; call; call = call->outer) count += call->pool == pool;
  return count;
}

}  // namespace

// Every memory order below is the weakest that the code's correctness
// allows; where a mutex gives the order, the atomic's own is relaxed.
struct ScanPool::Shared final : HintedPool {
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
  std::shared_ptr<ReadHints> hints;

  Slot& slotFor(std::size_t index) const { return slots[index % lookahead]; }

  // The thread that called start(): the only one that may call stop() and
  // takeReady() from then on. Relaxed: a thread that checks reads either its
  // own store or one that cannot be its own id.
  std::atomic<std::thread::id> owner{};
  std::atomic<bool> started{false};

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

  std::mutex mutex;  // for waits, and for the count of files taken
  std::condition_variable wake;
  int waitingForRoom = 0;  // under `mutex`

  // The callback is called with no lock held, so that it may answer at once
  // (takeReady(), or stop()); the lock guards only its lifetime. stop()
  // closes it, waits for the calls under way on other threads and then
  // destroys it; when stop() comes from inside a call, the last call to
  // return destroys it instead.
  std::mutex attentionMutex;
  std::condition_variable attentionReturned;
  Attention attention;
  bool attentionOpen = true;  // under attentionMutex; false once stopped
  int attentionsUnderWay = 0;  // under attentionMutex, on any thread

  // The taker's own, on its thread only.
  bool taking = false;    // inside takeReady()
  bool allTaken = false;  // Taker::allTaken() has come

  // What the hint threads see.
  std::size_t fileCount() const override { return names->size(); }
  std::string path(std::size_t index) const override { return fullPath(folder, std::string((*names)[index])); }
  std::size_t firstUnclaimed() const override { return next.load(std::memory_order_relaxed); }
  std::size_t roomEnd() const override { return consumed.load(std::memory_order_relaxed) + lookahead; }
  bool hasStopped() const override { return stopped.load(std::memory_order_relaxed); }
  bool isHeld() const override { return holds.load(std::memory_order_relaxed) > 0; }

  // A method only the owner may call came from another thread: a misuse
  // that would race with the owner's own steps, stopped here in every build.
  void checkOwner(const char* method) const {
    if (!started.load(std::memory_order_relaxed)) return;  // no thread of the pool's yet
    if (owner.load(std::memory_order_relaxed) == std::this_thread::get_id()) return;
    std::fprintf(stderr, "ScanPool::%s called on a thread other than the one that started the pool\n", method);
    std::abort();
  }

  // A store that a wait tests for, followed by this, is never missed: the
  // waiter tests under the lock, so it either sees the store or is waiting
  // by the time the notice comes.
  void wakeAll() {
    { std::lock_guard lock(mutex); }
    wake.notify_all();
    if (hints) hints->poolChanged();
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
    if (!callTaker(urgent, insist)) asked.store(false, std::memory_order_relaxed);
  }

  // The Attention call itself: false when nothing went out.
  bool callTaker(bool urgent, bool insist) {
    std::int64_t delay = 0;
    if (!urgent) delay = std::max<std::int64_t>(0, lastRefresh.load(std::memory_order_relaxed) + interval - now());
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(Clock::duration(delay));
    for (;;) {
      {
        std::lock_guard lock(attentionMutex);
        if (!attentionOpen) return true;
        ++attentionsUnderWay;
      }
      bool sent = false;
      const AttentionCall call{this, attentionCalls};
      attentionCalls = &call;
      try {
        attention(ms, urgent);
        sent = true;
      } catch (const std::bad_alloc&) {
        // nothing went out
      }
      attentionCalls = call.outer;
      Attention gone;  // when stop() came from inside a call, the last one out destroys the callback
      {
        std::lock_guard lock(attentionMutex);
        if (--attentionsUnderWay == 0 && !attentionOpen) gone = std::move(attention);
      }
      attentionReturned.notify_all();
      if (sent) return true;
      if (!insist || stopped.load(std::memory_order_relaxed)) return false;
      std::this_thread::sleep_for(kAskAgain);
    }
  }

  // No Attention call begins after this, and none is under way on another
  // thread once it returns.
  void closeAttention() {
    Attention gone;
    {
      std::unique_lock lock(attentionMutex);
      attentionOpen = false;
      const int own = attentionCallsOnThisThread(this);
      attentionReturned.wait(lock, [&] { return attentionsUnderWay == own; });
      if (own == 0) gone = std::move(attention);
    }
    // `gone` may own the last reference to this pool's owner: it goes out of
    // scope with no lock held.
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

  static void work(const std::shared_ptr<Shared>& self, FileReader& reader) {
    Shared& s = *self;
    // No worker begins before every worker is made: making a thread maps
    // memory, and workers faulting pages in meanwhile make each creation
    // wait, so that the last would begin when the first are done.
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
    // The reader was made on the owner's thread, whose count of blocks read
    // it starts from: the first wait it tells may be that difference. A
    // wait counts for the hints only when this thread's own count moved.
    long blocksSeen = blocksReadByThisThread();
    const std::size_t n = s.names->size();
    for (;;) {
      if (!s.waitWhileHeld()) break;
      const std::size_t index = s.next.fetch_add(1, std::memory_order_relaxed);
      if (index >= n || !s.waitForRoom(index)) break;
      s.scan(reader, index);
      if (reader.waitedForDisk()) {
        const long blocks = blocksReadByThisThread();
        if (blocks < 0 || blocks != blocksSeen) s.hints->readWaited(self);
        blocksSeen = blocks;
      }
    }
    // The last one out makes sure the taker sees the last result.
    if (s.liveWorkers.fetch_sub(1, std::memory_order_acq_rel) == 1) s.ask(true, true);
  }
};

ScanPool::ScanPool(std::string folder, std::shared_ptr<const FileNames> names, std::string needle, Attention attention,
                   std::chrono::milliseconds interval)
    : shared_(std::make_shared<Shared>(std::move(folder), std::move(names), std::move(needle), std::move(attention),
                                       interval)) {}

ScanPool::~ScanPool() { stop(); }

unsigned ScanPool::start(unsigned workers, std::error_code& error, std::size_t lookaheadPerWorker, Hints hints) {
  Shared& s = *shared_;
  if (s.started.load(std::memory_order_relaxed)) {
    s.checkOwner("start");
    error = std::make_error_code(std::errc::operation_in_progress);
    return 0;
  }
  s.owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
  s.started.store(true, std::memory_order_relaxed);
  const std::size_t files = std::max<std::size_t>(s.names->size(), 1);
  s.lookahead = std::clamp<std::size_t>(lookaheadPerWorker * std::size_t{workers}, 1, files);
  try {
    s.slots.reset(new Slot[s.lookahead]);
    // Made before any worker: every thread sees how hints are made.
    s.hints = std::make_shared<ReadHints>(hints == Hints::Always ? ReadHints::When::Always
                                                                 : ReadHints::When::WhileReadsWait);
  } catch (const std::bad_alloc&) {
    error = std::make_error_code(std::errc::not_enough_memory);
    return 0;
  }
  // Every buffer first, and freed with the pool, not as each worker ends:
  // mapping or unmapping memory while other workers fault pages in makes
  // each wait for the other.
  try {
    while (s.readers.size() < workers) s.readers.push_back(std::make_unique<FileReader>(s.matcher.carry()));
  } catch (const std::bad_alloc&) {
    error = std::make_error_code(std::errc::not_enough_memory);
  }
  unsigned started = 0;
  for (const std::unique_ptr<FileReader>& reader : s.readers) {
    s.liveWorkers.fetch_add(1, std::memory_order_relaxed);  // before the thread that counts it down
    if (const std::error_code e = startDetachedThread(
            [self = shared_, &reader = *reader] { Shared::work(self, reader); }, kWorkerStack)) {
      s.liveWorkers.fetch_sub(1, std::memory_order_relaxed);
      error = e;
      break;
    }
    ++started;
  }
  // Hints for every file start with the workers: ReadHints was made with
  // `hints` before any of them, so the threads it starts now see it too.
  if (started > 0 && hints == Hints::Always) s.hints->readWaited(shared_);
  s.go.store(true, std::memory_order_relaxed);
  s.wakeAll();
  return started;
}

void ScanPool::stop() {
  Shared& s = *shared_;
  s.checkOwner("stop");
  s.stopped.store(true, std::memory_order_relaxed);
  s.wakeAll();
  s.closeAttention();
}

// Only the count matters: the waits that a hold stops are ordered by
// wakeAll().
void ScanPool::hold() { shared_->holds.fetch_add(1, std::memory_order_relaxed); }

void ScanPool::release() {
  if (shared_->holds.fetch_sub(1, std::memory_order_relaxed) == 1) {
    // The ask before the wake, and made even while a worker's is
    // outstanding: a worker that got past its wait as the hold ended may
    // have asked already, and from a hold taken before any file, this
    // thread's ask must still reach the taker first (in place, on the
    // owner's thread). A second ask only costs the taker one more look.
    shared_->callTaker(true, false);
    shared_->wakeAll();
  }
}

unsigned ScanPool::hintThreadsStarted() const {
  return shared_->hints ? shared_->hints->threadsStarted() : 0;
}

void ScanPool::takeReady(bool urgent, Taker& taker) {
  Shared& s = *shared_;
  s.checkOwner("takeReady");
  s.rearm(urgent);
  // A hold is the taker's own (a box), or comes to it through an ask. The
  // owner's own stop() set `stopped`, so its relaxed load sees it.
  if (s.taking || s.allTaken || s.holds.load(std::memory_order_relaxed) > 0 ||
      s.stopped.load(std::memory_order_relaxed))
    return;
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
    // A copy, taken before the slot is cleared: a failed file's slot is
    // published below, before its box opens, and a worker may fill it with
    // a later file while the box is open.
    const FileResult result = slot.result;
    slot.clear();
    const std::size_t index = step.taken++;
    // A failed file's box may stay open for long; the others are published
    // together when the step ends.
    if (result.status != FileResult::Status::Read) s.publishTaken(step.taken);
    if (taker.take(index, (*s.names)[index], result) == AfterTake::RunEnded) return;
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
  if (taker.front(step.taken, (*s.names)[step.taken], front) == FrontShown::TooSoon) s.ask(false);
}

}  // namespace trawl
