#include "search/searchrun.h"

#include <QString>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "search/matcher.h"
#include "search/report.h"
#include "search/spelling.h"
#include "util/filehelpers.h"
#include "util/paths.h"

namespace trawl {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kLabelInterval = std::chrono::milliseconds(33);

// What a worker leaves for the user-interface thread about one listed file.
// The outcome fields are written before `done` is stored (release) and read
// only after it is loaded (acquire).
struct FileSlot {
  std::atomic<bool> started{false};
  std::atomic<bool> done{false};
  std::atomic<std::int64_t> length{0};
  std::atomic<std::int64_t> scanned{0};  // bytes searched without a match so far
  ReadOutcome::Status status = ReadOutcome::Status::Read;
  std::error_code error;
  std::int64_t matchOffset = -1;
};

}  // namespace

// One run: the snapshot it searches, the state its workers share, and the
// user-interface thread's progress through the results.
struct RunCore {
  RunCore(RunWindow& w, const RunOptions& o, SearchRun::Impl& owner, std::string needleText)
      : window(w), options(o), owner(owner), needle(std::move(needleText)), matcher(needle) {}

  RunWindow& window;
  const RunOptions& options;
  SearchRun::Impl& owner;  // valid while the run has not ended
  std::string folder;
  std::vector<std::string> names;
  std::string needle;
  Matcher matcher;
  std::unique_ptr<FileSlot[]> fileSlots;
  std::size_t lookahead = 0;

  std::atomic<bool> ended{false};  // completed, stopped or abandoned
  std::atomic<int> holds{0};
  std::atomic<std::size_t> finished{0};
  std::atomic<bool> tickPending{false};
  std::atomic<bool> progressed{false};

  // Claiming files against the look-ahead, and waking workers and pacer.
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable pacerWake;
  std::size_t nextFile = 0;
  int workersWaitingForRoom = 0;
  std::atomic<std::size_t> consumed{0};  // files the UI thread has taken, in order

  std::vector<std::thread> threads;
  std::atomic<int> liveThreads{0};

  // User-interface thread only.
  std::vector<std::string> matches;
  bool inTick = false;
  Clock::time_point lastLabels{};
  std::string shownFile;
  std::int64_t shownPosition = -1;
  std::int64_t shownLength = -1;

  void wakeAll() {
    { std::lock_guard lock(mutex); }
    wake.notify_all();
  }
};

struct SearchRun::Impl {
  std::shared_ptr<RunCore> current;
  std::vector<std::shared_ptr<RunCore>> retired;  // ended; threads not yet joined
  std::function<void(bool)> finishedCallback;

  // Joins the threads of ended runs. Unless `all`, only those that have
  // already left: one stuck in a read of a stalled disk must not freeze the
  // window.
  void joinRetired(bool all) {
    std::erase_if(retired, [&](const std::shared_ptr<RunCore>& core) {
      if (!all && core->liveThreads.load() > 0) return false;
      for (auto& t : core->threads) t.join();
      return true;
    });
  }

  // Ends `core` if it is still the current run.
  void end(RunCore& core, bool completed) {
    if (current.get() != &core) return;
    std::shared_ptr<RunCore> ended = std::move(current);
    ended->ended.store(true);
    ended->wakeAll();
    ended->pacerWake.notify_all();
    retired.push_back(std::move(ended));
    if (finishedCallback) finishedCallback(completed);
  }
};

namespace {

void tick(const std::shared_ptr<RunCore>& core);

// At most one tick waits in the window's queue at a time, so updates never
// pile up behind each other.
void postTick(const std::shared_ptr<RunCore>& core) {
  if (core->ended.load()) return;
  if (!core->tickPending.exchange(true)) core->window.post([core] { tick(core); });
}

void holdScan(RunCore& core) { core.holds.fetch_add(1); }

void releaseScan(const std::shared_ptr<RunCore>& core) {
  if (core->holds.fetch_sub(1) == 1) {
    core->wakeAll();
    postTick(core);
  }
}

// Blocks while the scan is held; false once the run has ended.
bool waitWhileHeld(RunCore& core) {
  if (core.holds.load() > 0) {
    std::unique_lock lock(core.mutex);
    core.wake.wait(lock, [&] { return core.holds.load() == 0 || core.ended.load(); });
  }
  return !core.ended.load(std::memory_order_relaxed);
}

void scanFile(RunCore& core, FileReader& reader, std::size_t index) {
  FileSlot& slot = core.fileSlots[index];
  Matcher::FileScan scan = core.matcher.begin();
  const ReadOutcome outcome = reader.ReadWholeFile(
      fullPath(core.folder, core.names[index]),
      [&](const unsigned char* data, std::size_t size, std::int64_t offset) {
        if (offset == 0) {
          slot.length.store(reader.length(), std::memory_order_relaxed);
          slot.started.store(true, std::memory_order_release);
        }
        if (!waitWhileHeld(core)) return false;
        const std::int64_t at = scan.feed(data, size, offset);
        if (at >= 0) {
          slot.matchOffset = at;
          return false;
        }
        slot.scanned.store(offset + static_cast<std::int64_t>(size), std::memory_order_relaxed);
        core.progressed.store(true, std::memory_order_relaxed);
        return true;
      });
  if (slot.matchOffset < 0 && outcome.status == ReadOutcome::Status::Read && !core.ended.load())
    slot.matchOffset = scan.finish();
  slot.status = outcome.status;
  slot.error = outcome.error;
  slot.length.store(outcome.length, std::memory_order_relaxed);
  slot.done.store(true, std::memory_order_release);
  core.progressed.store(true, std::memory_order_relaxed);
}

void workerLoop(const std::shared_ptr<RunCore>& core) {
  FileReader reader(core->matcher.carry());
  const std::size_t n = core->names.size();
  for (;;) {
    std::size_t index;
    {
      std::unique_lock lock(core->mutex);
      const auto roomAhead = [&] { return core->nextFile < core->consumed.load() + core->lookahead; };
      while (!core->ended.load() && core->nextFile < n && (!roomAhead() || core->holds.load() > 0)) {
        if (!roomAhead()) {
          // The UI thread is behind: have it take what is done. It may have
          // done so before the lock is back, so the wait tests for room.
          ++core->workersWaitingForRoom;
          lock.unlock();
          postTick(core);
          lock.lock();
          core->wake.wait(lock, [&] { return core->ended.load() || roomAhead(); });
          --core->workersWaitingForRoom;
        } else {
          core->wake.wait(lock);
        }
      }
      if (core->ended.load() || core->nextFile >= n) return;
      index = core->nextFile++;
    }

    scanFile(*core, reader, index);

    const bool last = core->finished.fetch_add(1) + 1 == n;
    bool starved;
    {
      std::lock_guard lock(core->mutex);
      starved = core->workersWaitingForRoom > 0;
    }
    // The end of the run, a box to show, or a worker out of room should not
    // wait for the pacer.
    if (last || starved || core->fileSlots[index].status != ReadOutcome::Status::Read) postTick(core);
  }
}

// Asks for a tick about 30 times a second while files make progress.
void pacerLoop(const std::shared_ptr<RunCore>& core) {
  std::unique_lock lock(core->mutex);
  while (!core->ended.load()) {
    core->pacerWake.wait_for(lock, kLabelInterval);
    if (core->progressed.exchange(false)) {
      lock.unlock();
      postTick(core);
      lock.lock();
    }
  }
}

// Refreshes the labels, leaving alone what already shows. A negative
// position keeps the one shown.
void showLabels(RunCore& core, const std::string& file, std::int64_t position, std::int64_t length) {
  if (file != core.shownFile || core.shownLength < 0) core.window.setCurrentFile(file);
  if (length != core.shownLength) core.window.setLength(length);
  if (position >= 0 && position != core.shownPosition) core.window.setPosition(position);
  core.shownFile = file;
  core.shownLength = length;
  if (position >= 0) core.shownPosition = position;
  core.lastLabels = Clock::now();
}

// False when the run was ended while the log's box was open.
bool runReportStage(RunCore& core) {
  const std::string time = core.options.timeOfDay ? core.options.timeOfDay() : timeOfDayText();
  const std::string report = buildReport(core.needle, core.matches, time);
  if (core.window.keepLog()) {
    const std::string logPath = core.options.logPath.empty() ? defaultLogPath() : core.options.logPath;
    std::error_code error;
    if (logPath.empty())  // no home folder to keep it in
      error = std::make_error_code(std::errc::no_such_file_or_directory);
    else if (!ensureParentFolder(logPath))
      error = std::error_code(errno, std::generic_category());
    if (!error) error = AppendToFile(logRecord(report), logPath);
    if (error) {
      core.window.reportLogFailed(logPath, error);
      if (core.ended.load()) return false;
    }
  }
  core.window.showReport(report);
  core.matches.clear();
  return true;
}

// Takes the finished files in list order, shows what they need shown, and
// after the last one runs the report stage.
void tick(const std::shared_ptr<RunCore>& core) {
  core->tickPending.store(false);
  if (core->ended.load() || core->inTick || core->holds.load() > 0) return;
  core->inTick = true;
  struct Leave {
    RunCore& c;
    ~Leave() { c.inTick = false; }
  } leave{*core};

  const std::size_t n = core->names.size();
  std::size_t i = core->consumed.load();
  std::string file = core->shownFile;
  std::int64_t position = -1;
  std::int64_t length = core->shownLength;
  bool advanced = false;
  for (; i < n && core->fileSlots[i].done.load(std::memory_order_acquire); ++i) {
    const FileSlot& slot = core->fileSlots[i];
    file = core->names[i];
    length = slot.length.load(std::memory_order_relaxed);
    advanced = true;
    if (slot.status != ReadOutcome::Status::Read) {
      length = 0;  // nothing of it was scanned
      showLabels(*core, file, position, length);
      position = -1;
      core->consumed.store(i + 1);
      core->wakeAll();
      const std::string path = fullPath(core->folder, file);
      holdScan(*core);
      if (slot.status == ReadOutcome::Status::Missing)
        core->window.reportMissingFile(path);
      else
        core->window.reportUnreadableFile(path, slot.error);
      releaseScan(core);
      if (core->ended.load()) return;
      continue;
    }
    if (slot.matchOffset >= 0) {
      core->matches.push_back(fullPath(core->folder, file));
      if (slot.matchOffset > 0) position = slot.matchOffset;
    } else if (length > 0) {
      position = length;
    }
  }
  if (advanced) {
    core->consumed.store(i);
    core->wakeAll();
  }

  if (i == n) {
    if (advanced) showLabels(*core, file, position, length);
    if (runReportStage(*core)) core->owner.end(*core, true);
    return;
  }

  if (Clock::now() - core->lastLabels < kLabelInterval) {
    // Too soon to redraw; the pacer comes back for it.
    if (advanced) core->progressed.store(true);
    return;
  }
  const FileSlot& front = core->fileSlots[i];
  if (front.started.load(std::memory_order_acquire)) {
    const std::int64_t scanned = front.scanned.load(std::memory_order_relaxed);
    showLabels(*core, core->names[i], scanned > 0 ? scanned : position, front.length.load());
  } else if (advanced) {
    showLabels(*core, file, position, length);
  }
}

}  // namespace

SearchRun::SearchRun(RunWindow& window, RunOptions options)
    : window_(window), options_(std::move(options)), impl_(std::make_unique<Impl>()) {}

SearchRun::~SearchRun() {
  abandon();
  impl_->joinRetired(true);
}

bool SearchRun::running() const { return impl_->current != nullptr; }

void SearchRun::setFinishedCallback(std::function<void(bool)> callback) {
  impl_->finishedCallback = std::move(callback);
}

void SearchRun::Command1_Click() {
  if (running()) return;
  const std::string text = window_.searchText();
  if (text.empty()) {
    window_.reportEmptySearchString();
    return;
  }
  const std::string needle = lowercase(text);
  window_.setSearchText(needle);
  impl_->joinRetired(false);

  auto core = std::make_shared<RunCore>(window_, options_, *impl_, needle);
  core->folder = window_.folderPath();
  core->names = window_.fileNames();
  const std::size_t n = core->names.size();
  core->fileSlots.reset(new FileSlot[n]);
  unsigned workers = options_.workers ? options_.workers : std::thread::hardware_concurrency();
  if (workers == 0) workers = 1;
  if (workers > n) workers = static_cast<unsigned>(n);
  core->lookahead = 256 * std::size_t{workers};
  impl_->current = core;

  if (n == 0) {
    postTick(core);
    return;
  }
  const auto start = [&](void (*body)(const std::shared_ptr<RunCore>&)) {
    core->liveThreads.fetch_add(1);
    core->threads.emplace_back([body](std::shared_ptr<RunCore> c) {
      body(c);
      c->liveThreads.fetch_sub(1);
    }, core);
  };
  start(pacerLoop);
  for (unsigned w = 0; w < workers; ++w) start(workerLoop);
}

void SearchRun::Command2_Click() {
  if (running()) impl_->end(*impl_->current, false);
}

void SearchRun::Command3_Click() {
  Hold hold(*this);
  window_.reportPaused();
}

void SearchRun::abandon() {
  if (running()) impl_->end(*impl_->current, false);
}

SearchRun::Hold::Hold(SearchRun& run) : core_(run.impl_->current) {
  if (core_) holdScan(*core_);
}

SearchRun::Hold::~Hold() {
  if (core_) releaseScan(core_);
}

}  // namespace trawl
