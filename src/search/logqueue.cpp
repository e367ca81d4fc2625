#include "search/logqueue.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "util/appendfile.h"
#include "util/detachedthread.h"
#include "util/freedmemory.h"
#include "util/paths.h"

namespace trawl {

namespace {

using Clock = std::chrono::steady_clock;

std::error_code appendNow(const std::string& entry, const std::string& logPath, const AppendStop& stop) {
  if (logPath.empty())  // no home folder to keep it in
    return std::make_error_code(std::errc::no_such_file_or_directory);
  if (const std::error_code error = ensureParentFolder(logPath)) return error;
  return AppendToFile(entry, logPath, stop);
}

}  // namespace

// The queue and its one thread, which lives while the queue has an owner or
// an entry. One thread for every entry would leave each entry's blocks in a
// malloc arena of a thread that has gone: memory that grows run by run.
struct LogQueue::Shared {
  std::mutex mutex;
  std::condition_variable work;     // to the thread: an entry, or the owner gone
  std::condition_variable changed;  // from it: an entry settled
  std::deque<std::shared_ptr<Ticket>> queued;
  std::shared_ptr<Ticket> writing;
  bool threadRunning = false;
  bool ownerGone = false;
  // Clock ticks from which appends stop; the far future until the end.
  std::atomic<Clock::rep> stopAt{Clock::time_point::max().time_since_epoch().count()};

  bool stopped() const { return Clock::now().time_since_epoch().count() >= stopAt.load(); }
  bool idleLocked() const { return queued.empty() && !writing; }

  // Settles `ticket` and hands back its callback, to be run unlocked.
  std::function<void()> settleLocked(Ticket& ticket, LogFate fate, std::error_code error = {}) {
    ticket.fate_ = fate;
    ticket.error_ = error;
    std::string().swap(ticket.entry_);
    return std::move(ticket.answered_);
  }

  // The thread: each entry in turn, until the owner has gone and none is left.
  void serve() {
    std::unique_lock lock(mutex);
    for (;;) {
      work.wait(lock, [&] { return !queued.empty() || ownerGone; });
      if (queued.empty()) {
        threadRunning = false;
        return;
      }
      const std::shared_ptr<Ticket> ticket = std::move(queued.front());
      queued.pop_front();
      std::function<void()> answered;
      if (stopped()) {
        answered = settleLocked(*ticket, LogFate::NotWritten);
      } else {
        ticket->fate_ = LogFate::Writing;
        std::string entry = std::move(ticket->entry_);
        writing = ticket;
        lock.unlock();
        const std::error_code error = appendNow(entry, ticket->path(), [this] { return stopped(); });
        // An entry is a report of up to many MiB, freed among the small
        // blocks of a window that lives on: its pages go back at once, or
        // the heap grows by about its size with every run.
        std::string().swap(entry);
        giveBackFreedMemory();
        const LogFate fate = !error ? LogFate::Written
                             : error == std::errc::operation_canceled ? LogFate::CutBack
                                                                      : LogFate::Failed;
        lock.lock();
        answered = settleLocked(*ticket, fate, fate == LogFate::Failed ? error : std::error_code{});
        writing.reset();
      }
      changed.notify_all();
      if (answered) {
        lock.unlock();
        answered();
        lock.lock();
      }
    }
  }
};

LogQueue::Ticket::Ticket(std::shared_ptr<Shared> shared, std::string entry, std::string path,
                         std::function<void()> answered)
    : shared_(std::move(shared)), path_(std::move(path)), entry_(std::move(entry)), answered_(std::move(answered)) {}

LogFate LogQueue::Ticket::fate() const {
  const std::lock_guard lock(shared_->mutex);
  return fate_;
}

std::error_code LogQueue::Ticket::error() const {
  const std::lock_guard lock(shared_->mutex);
  return error_;
}

bool LogQueue::Ticket::answered() const {
  const LogFate f = fate();
  return f != LogFate::Queued && f != LogFate::Writing;
}

LogQueue::LogQueue() : shared_(std::make_shared<Shared>()) {}

LogQueue::~LogQueue() {
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->ownerGone = true;
  }
  shared_->work.notify_all();
}

std::shared_ptr<const LogQueue::Ticket> LogQueue::append(std::string entry, std::string path,
                                                         std::function<void()> answered) {
  std::shared_ptr<Ticket> ticket(new Ticket(shared_, std::move(entry), std::move(path), std::move(answered)));
  bool start = false;
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->queued.push_back(ticket);
    start = !shared_->threadRunning;
    shared_->threadRunning = true;
  }
  if (!start) {
    shared_->work.notify_one();
    return ticket;
  }
  if (const std::error_code reason = startDetachedThread([shared = shared_] { shared->serve(); })) {
    // No thread: what is queued fails with the reason.
    std::vector<std::function<void()>> callbacks;
    {
      const std::lock_guard lock(shared_->mutex);
      for (const auto& queued : shared_->queued)
        callbacks.push_back(shared_->settleLocked(*queued, LogFate::Failed, reason));
      shared_->queued.clear();
      shared_->threadRunning = false;
    }
    shared_->changed.notify_all();
    for (const auto& callback : callbacks)
      if (callback) callback();
  }
  return ticket;
}

std::vector<std::shared_ptr<const LogQueue::Ticket>> LogQueue::settle(std::chrono::milliseconds finishWithin,
                                                                      std::chrono::milliseconds giveUpAfter) {
  const auto now = Clock::now();
  shared_->stopAt = (now + finishWithin).time_since_epoch().count();
  std::unique_lock lock(shared_->mutex);
  std::vector<std::shared_ptr<const Ticket>> pending;
  if (shared_->writing) pending.push_back(shared_->writing);
  pending.insert(pending.end(), shared_->queued.begin(), shared_->queued.end());
  shared_->changed.wait_until(lock, now + giveUpAfter, [&] { return shared_->idleLocked(); });
  return pending;
}

}  // namespace trawl
