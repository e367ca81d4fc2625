#include "search/scanpool.h"

#include <pthread.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <new>
#include <vector>

#include "search/matcher.h"
#include "util/filereader.h"
#include "util/paths.h"

namespace trawl {

namespace {

using Clock = std::chrono::steady_clock;

// Room for each worker to run this far ahead of the taker.
constexpr std::size_t kLookaheadPerWorker = 1024;

// Ample for a worker, whose buffer is on the heap.
constexpr std::size_t kWorkerStack = 512 * 1024;

enum Phase : std::uint8_t { kWaiting, kOpened, kFinished };

// One file in flight. `result` is written before `phase` becomes kFinished
// (release) and read only after that is seen (acquire). A slot serves every
// file whose index is the same modulo the look-ahead: the taker clears it
// when it takes one file, before workers may claim the next.
struct Slot {
  std::atomic<std::uint8_t> phase{kWaiting};
  std::atomic<std::int64_t> length{0};
  std::atomic<std::int64_t> scanned{0};
  ScanPool::Result result;

  void clear() {
    phase.store(kWaiting, std::memory_order_relaxed);
    length.store(0, std::memory_order_relaxed);
    scanned.store(0, std::memory_order_relaxed);
    result = {};
  }
};

std::int64_t now() { return Clock::now().time_since_epoch().count(); }

// A file missing because its folder went away: the folder no longer is one.
bool folderGone(const std::string& folder) {
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR;
  return !S_ISDIR(st.st_mode);
}

}  // namespace

struct ScanPool::Shared {
  Shared(std::string f, std::vector<std::string> n, std::string needle, Attention a, std::chrono::milliseconds i)
      : folder(std::move(f)),
        names(std::move(n)),
        matcher(needle),
        interval(std::chrono::duration_cast<Clock::duration>(i).count()),
        attention(std::move(a)) {}

  const std::string folder;
  const std::vector<std::string> names;
  const Matcher matcher;
  const std::int64_t interval;  // in Clock ticks
  // Both set before the first worker starts; slots as many as files may be
  // in flight at once, so that memory does not grow with the folder.
  std::size_t lookahead = 0;
  std::unique_ptr<Slot[]> slots;

  Slot& slotFor(std::size_t index) const { return slots[index % lookahead]; }

  // True when `index` is a file that workers may have claimed and the taker
  // has not taken; any other's slot holds another file's state, or none.
  bool inFlight(std::size_t index) const {
    const std::size_t taken = consumed.load(std::memory_order_relaxed);  // the taker's own
    return slots && index >= taken && index - taken < lookahead;
  }
  std::vector<std::unique_ptr<FileReader>> readers;  // one a worker; made before any starts

  // Moved once a file, by every worker (next) and by the taker (consumed):
  // a line each.
  alignas(64) std::atomic<std::size_t> next{0};
  alignas(64) std::atomic<std::size_t> consumed{0};
  // Read at every chunk, rarely written.
  alignas(64) std::atomic<bool> stopped{false};
  std::atomic<int> holds{0};
  std::atomic<bool> askedLater{false};
  std::atomic<bool> askedUrgent{false};
  std::atomic<std::int64_t> lastRefresh{0};
  std::atomic<int> waitingForRoom{0};
  std::atomic<unsigned> liveWorkers{0};
  std::atomic<bool> go{false};  // every worker has been made

  std::mutex mutex;  // for waits only
  std::condition_variable wake;

  std::mutex attentionMutex;
  Attention attention;  // empty once stopped

  void wakeAll() {
    { std::lock_guard lock(mutex); }
    wake.notify_all();
  }

  void ask(bool urgent) {
    std::atomic<bool>& asked = urgent ? askedUrgent : askedLater;
    if (asked.load(std::memory_order_relaxed) || asked.exchange(true)) return;
    std::int64_t delay = 0;
    if (!urgent) delay = std::max<std::int64_t>(0, lastRefresh.load(std::memory_order_relaxed) + interval - now());
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(Clock::duration(delay));
    std::lock_guard lock(attentionMutex);
    if (attention) attention(ms, urgent);
  }

  // Blocks while held; false once stopped.
  bool waitWhileHeld() {
    if (holds.load(std::memory_order_relaxed) > 0) {
      std::unique_lock lock(mutex);
      wake.wait(lock, [&] { return holds.load() == 0 || stopped.load(); });
    }
    return !stopped.load(std::memory_order_relaxed);
  }

  // Blocks until file `index` is within the look-ahead; false once stopped.
  bool waitForRoom(std::size_t index) {
    const auto room = [&] { return index < consumed.load() + lookahead; };
    if (room()) return !stopped.load(std::memory_order_relaxed);
    {
      std::lock_guard lock(mutex);
      waitingForRoom.fetch_add(1);
    }
    // The taker may take what is done before the lock is back: the wait
    // tests for room first.
    ask(true);
    std::unique_lock lock(mutex);
    wake.wait(lock, [&] { return stopped.load() || room(); });
    waitingForRoom.fetch_sub(1);
    return !stopped.load();
  }

  // Publishes one file's progress as the reader delivers it.
  struct Sink final : ReadSink {
    Shared& s;
    Slot& slot;
    Matcher::FileScan fileScan;
    std::int64_t match = -1;

    Sink(Shared& shared, Slot& fileSlot) : s(shared), slot(fileSlot), fileScan(shared.matcher.begin()) {}

    bool opened(std::int64_t size) override {
      slot.length.store(size, std::memory_order_relaxed);
      slot.phase.store(kOpened, std::memory_order_release);
      s.ask(false);  // a read that stalls now still shows whose it is
      return true;
    }

    bool chunk(const unsigned char* data, std::size_t size, std::int64_t offset) override {
      if (!s.waitWhileHeld()) return false;
      const std::int64_t at = fileScan.feed(data, size, offset);
      if (at >= 0) {
        match = at;
        return false;
      }
      const std::int64_t waiting = fileScan.pending();
      slot.scanned.store(waiting >= 0 ? waiting : offset + static_cast<std::int64_t>(size), std::memory_order_relaxed);
      s.ask(false);
      return true;
    }
  };

  void scan(FileReader& reader, std::size_t index) {
    Slot& slot = slotFor(index);
    Sink sink(*this, slot);
    const ReadOutcome outcome = reader.ReadWholeFile(fullPath(folder, names[index]), sink);
    std::int64_t& match = sink.match;
    if (match < 0 && outcome.status == ReadOutcome::Status::Read && !stopped.load(std::memory_order_relaxed))
      match = sink.fileScan.finish();

    Result& result = slot.result;
    result.error = outcome.error;
    result.length = outcome.length;
    result.matchOffset = match;
    switch (outcome.status) {
      case ReadOutcome::Status::Read: result.status = Result::Status::Read; break;
      case ReadOutcome::Status::Missing:
        result.status = folderGone(folder) ? Result::Status::FolderGone : Result::Status::Missing;
        break;
      case ReadOutcome::Status::Unreadable: result.status = Result::Status::Unreadable; break;
    }
    // Once published, the slot is the taker's, who may clear it at once.
    const bool failed = result.status != Result::Status::Read;
    slot.phase.store(kFinished, std::memory_order_release);
    ask(failed);  // a box to show should not wait for the interval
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
      s.wake.wait(lock, [&] { return s.go.load() || s.stopped.load(); });
    }
    // Opens and closes of many threads at once queue on the one lock of a
    // shared descriptor table. Without a table of its own a worker still
    // reads, only slower. ThreadSanitizer counts descriptors per process, so
    // equal numbers in two tables would look to it like one raced for.
#ifndef __SANITIZE_THREAD__
    (void)useOwnDescriptorTable();
#endif
    const std::size_t n = s.names.size();
    for (;;) {
      if (!s.waitWhileHeld()) break;
      const std::size_t index = s.next.fetch_add(1, std::memory_order_relaxed);
      if (index >= n || !s.waitForRoom(index)) break;
      s.scan(reader, index);
    }
    // The last one out makes sure the taker sees the last result.
    if (s.liveWorkers.fetch_sub(1) == 1) s.ask(true);
    return nullptr;
  }
};

ScanPool::ScanPool(std::string folder, std::vector<std::string> names, std::string needle, Attention attention,
                   std::chrono::milliseconds interval)
    : shared_(std::make_shared<Shared>(std::move(folder), std::move(names), std::move(needle), std::move(attention),
                                       interval)) {}

ScanPool::~ScanPool() { stop(); }

unsigned ScanPool::start(unsigned workers, std::error_code& error) {
  const std::size_t files = std::max<std::size_t>(shared_->names.size(), 1);
  shared_->lookahead = std::min(kLookaheadPerWorker * std::size_t{workers}, files);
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
    shared_->liveWorkers.fetch_add(1);
    pthread_t thread;
    if (const int e = pthread_create(&thread, &attributes, &Shared::work, worker.get())) {
      shared_->liveWorkers.fetch_sub(1);
      error = {e, std::generic_category()};
      break;
    }
    worker.release();  // the thread's now
    ++started;
  }
  pthread_attr_destroy(&attributes);
  shared_->go.store(true);
  shared_->wakeAll();
  return started;
}

void ScanPool::stop() {
  Shared& s = *shared_;
  s.stopped.store(true);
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

void ScanPool::hold() { shared_->holds.fetch_add(1); }

void ScanPool::release() {
  if (shared_->holds.fetch_sub(1) == 1) {
    shared_->wakeAll();
    shared_->ask(true);
  }
}

bool ScanPool::held() const { return shared_->holds.load() > 0; }

std::size_t ScanPool::size() const { return shared_->names.size(); }

const std::string& ScanPool::name(std::size_t index) const { return shared_->names[index]; }

const ScanPool::Result* ScanPool::finished(std::size_t index) const {
  if (!shared_->inFlight(index)) return nullptr;
  const Slot& slot = shared_->slotFor(index);
  return slot.phase.load(std::memory_order_acquire) == kFinished ? &slot.result : nullptr;
}

ScanPool::Progress ScanPool::progress(std::size_t index) const {
  Progress p;
  if (!shared_->inFlight(index)) return p;
  const Slot& slot = shared_->slotFor(index);
  p.opened = slot.phase.load(std::memory_order_acquire) >= kOpened;
  p.length = slot.length.load(std::memory_order_relaxed);
  p.scanned = slot.scanned.load(std::memory_order_relaxed);
  return p;
}

void ScanPool::taken(std::size_t count) {
  Shared& s = *shared_;
  // Cleared before the store that lets a worker claim the slot again.
  for (std::size_t i = s.consumed.load(std::memory_order_relaxed); i < count; ++i) s.slotFor(i).clear();
  s.consumed.store(count);
  if (s.waitingForRoom.load() > 0) s.wakeAll();
}

void ScanPool::refreshed(bool urgent) {
  shared_->lastRefresh.store(now(), std::memory_order_relaxed);
  // An exchange, so that whatever a worker published before asking is seen
  // by the look that follows.
  (urgent ? shared_->askedUrgent : shared_->askedLater).exchange(false);
}

void ScanPool::askLater() { shared_->ask(false); }

}  // namespace trawl
