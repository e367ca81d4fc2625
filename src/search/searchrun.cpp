#include "search/searchrun.h"

#include <algorithm>
#include <array>
#include <new>
#include <thread>
#include <vector>

#include "search/logbook.h"
#include "search/report.h"
#include "search/scanpool.h"
#include "search/spelling.h"
#include "util/fileio.h"
#include "util/ownedfd.h"
#include "util/paths.h"

namespace trawl {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kLabelInterval = std::chrono::milliseconds(33);

// Descriptors kept while a run goes on, for the window to show its one box
// when the files have taken every other: a box's first paint starts a
// thread, and that thread's wake-up pipe needs descriptors of its own.
class DescriptorReserve {
 public:
  // Opens what is not held yet; false, with the reason, when the system
  // has no descriptor left for it.
  bool fill(std::error_code& error) {
    for (OwnedFd& fd : kept_) {
      if (fd) continue;
      fd = openReserveDescriptor(error);
      if (error) return false;
    }
    return true;
  }
  void release() {
    for (OwnedFd& fd : kept_) fd = OwnedFd();
  }

 private:
  std::array<OwnedFd, 4> kept_;
};

bool isOutOfDescriptors(std::error_code error) {
  return error == std::errc::too_many_files_open || error == std::errc::too_many_files_open_in_system;
}

}  // namespace

// One run as the user-interface thread sees it: the pool that scans its
// files, and what their results came to. Everything but the pool is touched
// on that thread only.
struct RunCore {
  RunCore(RunWindow& w, const RunOptions& o, std::string n) : window(w), options(o), needle(std::move(n)) {}

  RunWindow& window;
  const RunOptions options;
  const std::string needle;
  std::string folder;
  std::unique_ptr<ScanPool> pool;
  LogBook* log = nullptr;  // the SearchRun's; used only before the run has ended
  std::string logPath;     // the SearchRun's
  DescriptorReserve* reserve = nullptr;  // the SearchRun's; the same

  // Set while the run goes on; called once when it ends.
  std::function<void(bool completed)> onEnd;
  bool ended = false;

  std::vector<std::string> matches;
  Clock::time_point lastLabels{};
  std::string shownFile;
  std::int64_t shownPosition = -1;
  std::int64_t shownLength = -1;

  void end(bool completed) {
    if (ended) return;
    ended = true;
    pool->stop();
    const auto callback = std::move(onEnd);
    onEnd = nullptr;
    if (callback) callback(completed);
  }

  // Ends the run as Stop does, lets go of its matches, then says so.
  void outOfMemory() {
    if (ended) return;
    std::vector<std::string>().swap(matches);
    end(false);
    window.reportOutOfMemory();
  }

  // A file could not be opened for want of a descriptor: every later one
  // would fail the same way, so the run ends as Stop does, with one box,
  // shown with the descriptors kept for it.
  void outOfDescriptors() {
    if (ended) return;
    std::vector<std::string>().swap(matches);
    RunWindow& w = window;
    DescriptorReserve& kept = *reserve;
    end(false);
    kept.release();
    w.reportOutOfDescriptors();
  }
};

namespace {

void tick(const std::shared_ptr<RunCore>& core, bool urgent);

ScanPool::Attention attentionFor(const std::shared_ptr<RunCore>& core) {
  RunWindow& window = core->window;
  // Weak: the pool is the core's, and a worker outlives neither's owner.
  // A post lost for want of memory ends the run (see SearchRun's handler):
  // the ask may be one that the run waits on.
  return [&window, weak = std::weak_ptr<RunCore>(core)](std::chrono::milliseconds delay, bool urgent) {
    try {
      window.post(delay, [weak, urgent] {
        if (const auto core = weak.lock()) tick(core, urgent);
      });
    } catch (const std::bad_alloc&) {
      window.postLost();
      throw;
    }
  };
}

// Refreshes the labels, leaving alone what already shows. A negative
// position keeps the one shown.
void showLabels(RunCore& core, std::string_view file, std::int64_t position, std::int64_t length) {
  if (file != core.shownFile || core.shownLength < 0) core.window.setCurrentFile(std::string(file));
  if (length != core.shownLength) core.window.setLength(length);
  if (position >= 0 && position != core.shownPosition) core.window.setPosition(position);
  core.shownFile = file;
  core.shownLength = length;
  if (position >= 0) core.shownPosition = position;
  core.lastLabels = Clock::now();
}

// The box that a file which failed needs, with the scan held while it is
// open. False when the run has ended: the folder is gone, memory ran out,
// or the user stopped it from inside the box.
bool reportFailure(const std::shared_ptr<RunCore>& core, std::string_view name, const FileResult& result) {
  using Status = FileResult::Status;
  if (result.status == Status::OutOfMemory) {
    core->outOfMemory();
    return false;
  }
  if (result.status == Status::Unreadable && isOutOfDescriptors(result.error)) {
    core->outOfDescriptors();
    return false;
  }
  RunWindow& window = core->window;
  {
    const SearchRun::Hold hold(core);
    switch (result.status) {
      case Status::Missing: window.reportMissingFile(fullPath(core->folder, std::string(name))); break;
      case Status::Unreadable: window.reportUnreadableFile(fullPath(core->folder, std::string(name)), result.error); break;
      case Status::FolderGone: window.reportFolderGone(core->folder); break;
      case Status::Read:
      case Status::OutOfMemory: break;
    }
  }
  if (result.status == Status::FolderGone) core->end(false);
  return !core->ended;
}

// The report is shown at once, whatever the log does; then it goes to the
// log, moved: what becomes of its entry is told later, once the append has
// ended or its patience has run out.
void runReportStage(RunCore& core) {
  const std::string time = core.options.timeOfDay ? core.options.timeOfDay() : timeOfDayText();
  std::string report = buildReport(core.needle, core.matches, time);
  core.matches.clear();
  const bool keep = core.window.keepLog();
  core.window.showReport(report);
  if (keep) core.log->append(logEntry(std::move(report)), core.logPath);
}

// One look at the run from the user-interface thread: the files finished
// since the last, in list order, then the labels or the report stage.
class Step final : public ScanPool::Taker {
 public:
  explicit Step(const std::shared_ptr<RunCore>& core)
      : core_(core), file_(core->shownFile), length_(core->shownLength) {}

  ScanPool::AfterTake take(std::size_t, std::string_view name, const FileResult& result) override {
    file_ = name;  // the run's list, so no copy per file
    length_ = result.length;
    advanced_ = true;
    if (result.status != FileResult::Status::Read) {
      position_ = result.scanned;  // what was read of it before it failed
      showLabels(*core_, name, position_, length_);
      return reportFailure(core_, name, result) ? ScanPool::AfterTake::GoOn : ScanPool::AfterTake::RunEnded;
    }
    if (result.matchOffset >= 0) {
      core_->matches.push_back(fullPath(core_->folder, std::string(name)));
      if (result.matchOffset > 0) position_ = result.matchOffset;
    } else if (length_ > 0) {
      position_ = length_;
    }
    return ScanPool::AfterTake::GoOn;
  }

  void allTaken() override {
    if (advanced_) showLabels(*core_, file_, position_, length_);
    runReportStage(*core_);
    core_->end(true);
  }

  ScanPool::FrontShown front(std::size_t, std::string_view name, const ScanPool::Progress& progress) override {
    if (Clock::now() - core_->lastLabels < kLabelInterval) return ScanPool::FrontShown::TooSoon;
    if (progress.opened)
      showLabels(*core_, name, progress.scanned > 0 ? progress.scanned : position_, progress.length);
    else if (advanced_)
      showLabels(*core_, file_, position_, length_);
    return ScanPool::FrontShown::Shown;
  }

 private:
  const std::shared_ptr<RunCore>& core_;
  // The labels as the files taken in this step leave them.
  std::string_view file_;
  std::int64_t position_ = -1;
  std::int64_t length_;
  bool advanced_ = false;
};

void tick(const std::shared_ptr<RunCore>& core, bool urgent) {
  if (core->ended) return;
  try {
    Step step(core);
    core->pool->takeReady(urgent, step);
  } catch (const std::bad_alloc&) {
    core->outOfMemory();
  }
}

}  // namespace

struct SearchRun::Impl {
  Impl(SearchRun& run, RunWindow& window, const RunOptions& options)
      : log(options.log ? options.log : std::make_shared<LogQueue>(),
            [&window](std::chrono::milliseconds delay, std::function<void()> task) {
              window.post(delay, std::move(task));
            },
            [&run, &window](const LogBook::Note& note) {
              // Told outside the run that logged it: any run now under way holds.
              Hold hold(run);
              if (note.kind == LogBook::Note::Kind::Failed)
                window.reportLogFailed(note.path, note.error);
              else
                window.reportLogNotResponding(note.path);
            },
            options.logPatience) {}

  std::shared_ptr<RunCore> current;
  std::function<void(bool)> finishedCallback;
  LogBook log;
  DescriptorReserve reserve;
};

SearchRun::SearchRun(RunWindow& window, RunOptions options)
    : window_(window),
      options_(std::move(options)),
      logPath_(options_.logPath.empty() ? defaultLogPath() : options_.logPath),
      impl_(std::make_unique<Impl>(*this, window_, options_)) {
  // Made now, while memory is there: it is what tells the run that memory
  // ran out for a post, which may have been the only way to the run.
  window_.setPostLostHandler([&impl = *impl_] {
    if (const std::shared_ptr<RunCore> core = impl.current) core->outOfMemory();
  });
}

SearchRun::~SearchRun() {
  window_.setPostLostHandler(nullptr);
  stop();
}

bool SearchRun::running() const { return impl_->current != nullptr; }

bool SearchRun::logAwaited() const { return impl_->log.awaiting(); }

void SearchRun::setFinishedCallback(std::function<void(bool)> callback) {
  impl_->finishedCallback = std::move(callback);
}

void SearchRun::start() {
  if (running()) return;
  try {
    begin();
  } catch (const std::bad_alloc&) {
    window_.reportCannotStart(std::make_error_code(std::errc::not_enough_memory));
  }
}

void SearchRun::begin() {
  const std::string text = window_.searchText();
  if (text.empty()) {
    window_.reportEmptySearchString();
    return;
  }
  const std::string needle = lowercase(text);

  std::error_code noDescriptor;
  if (!impl_->reserve.fill(noDescriptor)) {
    if (!isOutOfDescriptors(noDescriptor)) {
      window_.reportCannotStart(noDescriptor);
      return;
    }
    impl_->reserve.release();
    window_.reportOutOfDescriptors();
    return;
  }

  auto core = std::make_shared<RunCore>(window_, options_, needle);
  core->folder = window_.folderPath();
  core->log = &impl_->log;
  core->logPath = logPath_;
  core->reserve = &impl_->reserve;
  std::shared_ptr<const FileNames> names = window_.fileNames();
  const std::size_t n = names->size();
  core->pool = std::make_unique<ScanPool>(core->folder, std::move(names), needle, attentionFor(core), kLabelInterval);
  if (n == 0) {
    window_.post({}, [core] { tick(core, true); });
  } else {
    unsigned workers = options_.workers ? options_.workers : std::thread::hardware_concurrency();
    workers = static_cast<unsigned>(std::clamp<std::size_t>(workers, 1, n));
    std::error_code error;
    if (core->pool->start(workers, error) == 0) {
      window_.reportCannotStart(error);
      return;
    }
  }

  window_.setSearchText(needle);
  Impl& impl = *impl_;
  core->onEnd = [&impl](bool completed) {
    impl.current.reset();
    if (impl.finishedCallback) impl.finishedCallback(completed);
  };
  impl.current = std::move(core);
}

void SearchRun::stop() {
  // Ending lets go of the current run: keep it alive through its end.
  if (const std::shared_ptr<RunCore> core = impl_->current) core->end(false);
}

void SearchRun::pause() {
  Hold hold(*this);
  window_.reportPaused();
}

SearchRun::Hold::Hold(SearchRun& run) : Hold(run.impl_->current) {}

SearchRun::Hold::Hold(std::shared_ptr<RunCore> core) : core_(std::move(core)) {
  if (core_) core_->pool->hold();
}

SearchRun::Hold::~Hold() {
  if (core_) core_->pool->release();
}

}  // namespace trawl
