#include "search/searchrun.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "search/logwriter.h"
#include "search/report.h"
#include "search/scanpool.h"
#include "search/spelling.h"
#include "util/paths.h"

namespace trawl {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kLabelInterval = std::chrono::milliseconds(33);

}  // namespace

// One run as the user-interface thread sees it: the pool that scans its
// files, and the progress through their results. Everything but the pool
// is touched on that thread only.
struct RunCore {
  RunCore(RunWindow& w, const RunOptions& o, std::string n) : window(w), options(o), needle(std::move(n)) {}

  RunWindow& window;
  const RunOptions options;
  const std::string needle;
  std::string folder;
  std::unique_ptr<ScanPool> pool;
  LogBook* log = nullptr;  // the SearchRun's; used only before the run has ended

  // Set while the run goes on; called once when it ends.
  std::function<void(bool completed)> onEnd;
  bool ended = false;

  std::size_t taken = 0;
  std::vector<std::string> matches;
  bool inTick = false;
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
};

namespace {

void tick(const std::shared_ptr<RunCore>& core, bool urgent);

ScanPool::Attention attentionFor(const std::shared_ptr<RunCore>& core) {
  RunWindow& window = core->window;
  // Weak: the pool is the core's, and a worker outlives neither's owner.
  return [&window, weak = std::weak_ptr<RunCore>(core)](std::chrono::milliseconds delay, bool urgent) {
    window.post(delay, [weak, urgent] {
      if (const auto core = weak.lock()) tick(core, urgent);
    });
  };
}

// A box shown by the run holds the scan while it is open.
template <typename Show>
void showHolding(RunCore& core, Show show) {
  core.pool->hold();
  show();
  core.pool->release();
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

// The log's entry is queued, and its outcome told later: the report is
// shown at once.
void runReportStage(RunCore& core) {
  const std::string time = core.options.timeOfDay ? core.options.timeOfDay() : timeOfDayText();
  const std::string report = buildReport(core.needle, core.matches, time);
  if (core.window.keepLog())
    core.log->append(logRecord(report), core.options.logPath.empty() ? defaultLogPath() : core.options.logPath);
  core.window.showReport(report);
  core.matches.clear();
}

// Takes the finished files in list order, shows what they need shown, and
// after the last one runs the report stage.
void tick(const std::shared_ptr<RunCore>& core, bool urgent) {
  if (core->ended) return;
  ScanPool& pool = *core->pool;
  pool.refreshed(urgent);
  if (core->inTick || pool.held()) return;  // a box is open; its end asks again
  core->inTick = true;
  struct Leave {
    RunCore& c;
    ~Leave() { c.inTick = false; }
  } leave{*core};

  const std::size_t n = pool.size();
  std::size_t i = core->taken;
  const std::string* file = &core->shownFile;  // no copy per file taken
  std::int64_t position = -1;
  std::int64_t length = core->shownLength;
  bool advanced = false;
  for (const ScanPool::Result* found; i < n && (found = pool.finished(i)); ++i) {
    const ScanPool::Result result = *found;  // taking the file gives its room to another
    file = &pool.name(i);
    length = result.length;
    advanced = true;
    if (result.status != ScanPool::Result::Status::Read) {
      showLabels(*core, *file, -1, 0);  // nothing of it was scanned
      position = -1;
      core->taken = i + 1;
      pool.taken(core->taken);
      const std::string path = fullPath(core->folder, *file);
      switch (result.status) {
        case ScanPool::Result::Status::Missing:
          showHolding(*core, [&] { core->window.reportMissingFile(path); });
          break;
        case ScanPool::Result::Status::Unreadable:
          showHolding(*core, [&] { core->window.reportUnreadableFile(path, result.error); });
          break;
        default:
          showHolding(*core, [&] { core->window.reportFolderGone(core->folder); });
          core->end(false);
          break;
      }
      if (core->ended) return;
      continue;
    }
    if (result.matchOffset >= 0) {
      core->matches.push_back(fullPath(core->folder, *file));
      if (result.matchOffset > 0) position = result.matchOffset;
    } else if (length > 0) {
      position = length;
    }
  }
  if (advanced) {
    core->taken = i;
    pool.taken(i);
  }

  if (i == n) {
    if (advanced) showLabels(*core, *file, position, length);
    runReportStage(*core);
    core->end(true);
    return;
  }

  if (Clock::now() - core->lastLabels < kLabelInterval) {
    pool.askLater();  // too soon to redraw: come back for it
    return;
  }
  const ScanPool::Progress front = pool.progress(i);
  if (front.opened)
    showLabels(*core, pool.name(i), front.scanned > 0 ? front.scanned : position, front.length);
  else if (advanced)
    showLabels(*core, *file, position, length);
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
};

SearchRun::SearchRun(RunWindow& window, RunOptions options)
    : window_(window), options_(std::move(options)), impl_(std::make_unique<Impl>(*this, window_, options_)) {}

SearchRun::~SearchRun() { abandon(); }

bool SearchRun::running() const { return impl_->current != nullptr; }

bool SearchRun::logAwaited() const { return impl_->log.awaiting(); }

void SearchRun::setFinishedCallback(std::function<void(bool)> callback) {
  impl_->finishedCallback = std::move(callback);
}

void SearchRun::start() {
  if (running()) return;
  const std::string text = window_.searchText();
  if (text.empty()) {
    window_.reportEmptySearchString();
    return;
  }
  const std::string needle = lowercase(text);

  auto core = std::make_shared<RunCore>(window_, options_, needle);
  core->folder = window_.folderPath();
  core->log = &impl_->log;
  std::vector<std::string> names = window_.fileNames();
  const std::size_t n = names.size();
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

void SearchRun::abandon() { stop(); }

SearchRun::Hold::Hold(SearchRun& run) : core_(run.impl_->current) {
  if (core_) core_->pool->hold();
}

SearchRun::Hold::~Hold() {
  if (core_) core_->pool->release();
}

}  // namespace trawl
