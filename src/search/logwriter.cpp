/*
 * Appends log entries in order on a detached thread and brings their outcome back to the
 * user-interface thread. LogQueue::append queues a ticket and starts a drainer when none runs; the
 * drainer writes each entry outside the lock, settles its fate and runs its callback. LogBook's
 * callback posts a task that goes through the awaited tickets, while a second task, delayed by the
 * patience, tells of a stall. Tickets and drainer share ownership of the queue's state, so it can
 * outlive the LogQueue.
 */
#include "search/logwriter.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "util/appendfile.h"
#include "util/detachedtask.h"
#include "util/paths.h"

namespace trawl {

namespace {

using Clock = std::chrono::steady_clock;

std::error_code appendNow(const std::string& record, const std::string& logPath, const AppendStop& stop) {
  if (logPath.empty())  // no home folder to keep it in
    return std::make_error_code(std::errc::no_such_file_or_directory);
  if (const std::error_code error = ensureParentFolder(logPath)) return error;
  return AppendToFile(record, logPath, stop);
}

}  // namespace

struct LogQueue::Shared {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::shared_ptr<Ticket>> queued;
  std::shared_ptr<Ticket> writing;
  bool draining = false;  // a thread takes the queue's entries in turn
  // Clock ticks from which appends stop; the far future until the end.
  std::atomic<Clock::rep> stopAt{Clock::time_point::max().time_since_epoch().count()};

  // Polled by the append under way without the mutex, which is why stopAt is atomic.
  bool stopped() const { return Clock::now().time_since_epoch().count() >= stopAt.load(); }

  // Settles `ticket` and hands back its callback, to be run unlocked.
  std::function<void()> settleLocked(Ticket& ticket, LogFate fate, std::error_code error = {}) {
    ticket.fate_ = fate;
    ticket.error_ = error;
    // The text is let go now, since a ticket may be held long after its entry is settled.
    ticket.record_.clear();
    ticket.record_.shrink_to_fit();
    return std::move(ticket.answered_);
  }

  void drain() {
    for (;;) {
      std::shared_ptr<Ticket> ticket;
      std::string record;
      std::function<void()> answered;
      bool write = false;
      {
        const std::lock_guard lock(mutex);
        if (queued.empty()) {
          // Cleared under the same lock that found the queue empty: an append() either queued its
          // entry before this check or sees no drainer and starts one.
          draining = false;
          changed.notify_all();
          return;
        }
        ticket = std::move(queued.front());
        queued.pop_front();
        write = !stopped();
        if (write) {
          ticket->fate_ = LogFate::Writing;
          // Moved out so that the write can read the text without holding the lock.
          record = std::move(ticket->record_);
          writing = ticket;
        } else {
          answered = settleLocked(*ticket, LogFate::NotWritten);
        }
      }
      if (write) {
        const std::error_code error = appendNow(record, ticket->path(), [this] { return stopped(); });
        // A cancelled append is CutBack rather than Failed, and its error is dropped below, as
        // only Failed carries a reason.
        const LogFate fate = !error ? LogFate::Written
                             : error == std::errc::operation_canceled ? LogFate::CutBack
                                                                      : LogFate::Failed;
        const std::lock_guard lock(mutex);
        answered = settleLocked(*ticket, fate, fate == LogFate::Failed ? error : std::error_code{});
        writing.reset();
      }
      changed.notify_all();
      // Run unlocked, because a callback that asks the ticket for its fate takes the same mutex.
      if (answered) answered();
    }
  }
};

LogQueue::Ticket::Ticket(std::shared_ptr<Shared> shared, std::string record, std::string path,
                         std::function<void()> answered)
    : shared_(std::move(shared)), path_(std::move(path)), record_(std::move(record)), answered_(std::move(answered)) {}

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

LogQueue::~LogQueue() = default;

std::shared_ptr<const LogQueue::Ticket> LogQueue::append(std::string record, std::string path,
                                                         std::function<void()> answered) {
  std::shared_ptr<Ticket> ticket(new Ticket(shared_, std::move(record), std::move(path), std::move(answered)));
  bool start = false;
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->queued.push_back(ticket);
    start = !shared_->draining;
    shared_->draining = true;
  }
  if (!start) return ticket;
  // The lambda holds its own reference to the shared state, so the thread can go on after the
  // LogQueue is destroyed.
  const auto drainer = DetachedTask<bool>::start([shared = shared_] {
    shared->drain();
    return true;
  });
  if (const std::error_code reason = drainer.startError()) {
    // No thread for it: what is queued (only this entry, as none was
    // draining) fails with the reason.
    std::vector<std::function<void()>> callbacks;
    {
      const std::lock_guard lock(shared_->mutex);
      // Settles the whole queue, since an append() on another thread may have counted on this
      // drainer in the meantime.
      for (const auto& queued : shared_->queued) callbacks.push_back(shared_->settleLocked(*queued, LogFate::Failed, reason));
      shared_->queued.clear();
      shared_->draining = false;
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
  // Stored before the lock is taken, as the running append reads it directly. With the exit
  // bounds, appends stop 1000 ms from now and the wait ends at 4000 ms, which leaves 3000 ms for
  // cutting back.
  shared_->stopAt = (now + finishWithin).time_since_epoch().count();
  std::unique_lock lock(shared_->mutex);
  std::vector<std::shared_ptr<const Ticket>> pending;
  // Collected before the wait, so entries answered during it are returned too, the one being
  // written first.
  if (shared_->writing) pending.push_back(shared_->writing);
  pending.insert(pending.end(), shared_->queued.begin(), shared_->queued.end());
  // Draining ends only after the last callback has returned. On a timeout the list is returned all
  // the same.
  shared_->changed.wait_until(lock, now + giveUpAfter, [&] { return !shared_->draining; });
  return pending;
}

// The book's side of the queue's thread: the way to post, cut when the book
// goes, so that a late answer finds no window.
struct LogBookLink {
  std::mutex mutex;
  LogBook::Post post;
};

struct LogBook::State {
  std::shared_ptr<LogQueue> queue;
  Post post;
  Tell tell;
  std::chrono::milliseconds patience;
  // Separate from State because queue callbacks use it on the drainer's thread; State itself is
  // locked only inside posted tasks.
  std::shared_ptr<LogBookLink> link = std::make_shared<LogBookLink>();

  struct Awaited {
    std::shared_ptr<const LogQueue::Ticket> ticket;
    bool covered = false;    // a stall has been told while it waited
    bool toldStall = false;  // that stall was told for this entry
  };
  std::vector<Awaited> awaited;
  bool stallUnanswered = false;
  bool closed = false;  // the book is gone; a task of its may still run

  // Tells each note while the book is there; a box may outlive it.
  void tellAll(const std::vector<Note>& notes) {
    for (const Note& note : notes) {
      if (closed) return;
      tell(note);
    }
  }

  void review() {
    // Notes are gathered first and told after the loop, since tell may let other tasks run that
    // change awaited and would invalidate the iterator.
    std::vector<Note> notes;
    for (auto it = awaited.begin(); it != awaited.end();) {
      if (!it->ticket->answered()) {
        ++it;
        continue;
      }
      // Only the answer to the entry the stall was told for allows another stall to be told.
      if (it->toldStall) stallUnanswered = false;
      if (it->ticket->fate() == LogFate::Failed)
        notes.push_back({Note::Kind::Failed, it->ticket->path(), it->ticket->error()});
      it = awaited.erase(it);
    }
    tellAll(notes);
  }

  void patienceOver(const std::shared_ptr<const LogQueue::Ticket>& ticket) {
    const auto it = std::find_if(awaited.begin(), awaited.end(), [&](const Awaited& a) { return a.ticket == ticket; });
    if (it == awaited.end() || it->covered || ticket->answered()) return;
    it->covered = true;
    if (stallUnanswered) return;  // one stall, one word
    it->toldStall = true;
    stallUnanswered = true;
    // If A, B and C wait when A's patience ends, all three are covered and the timers of B and C
    // return early. A later D is covered silently while A is still unanswered.
    for (Awaited& other : awaited) other.covered = true;
    tellAll({{Note::Kind::NotResponding, ticket->path(), {}}});
  }
};

LogBook::LogBook(std::shared_ptr<LogQueue> queue, Post post, Tell tell, std::chrono::milliseconds patience)
    : state_(std::make_shared<State>()) {
  state_->queue = std::move(queue);
  state_->post = post;
  state_->tell = std::move(tell);
  state_->patience = patience;
  state_->link->post = std::move(post);
}

LogBook::~LogBook() {
  state_->closed = true;
  // Waits out a callback that is posting right now; later ones find post empty.
  const std::lock_guard lock(state_->link->mutex);
  state_->link->post = nullptr;
}

void LogBook::append(std::string record, std::string path) {
  const std::weak_ptr<State> weak = state_;
  auto answered = [link = state_->link, weak] {
    const std::lock_guard lock(link->mutex);
    if (link->post)
      link->post({}, [weak] {
        if (const auto state = weak.lock()) state->review();
      });
  };
  auto ticket = state_->queue->append(std::move(record), std::move(path), std::move(answered));
  // If no thread could start, the answer is already posted, but its task runs later from the
  // window's queue and so finds this entry.
  state_->awaited.push_back({ticket});
  state_->post(state_->patience, [weak, ticket] {
    if (const auto state = weak.lock()) state->patienceOver(ticket);
  });
}

// An answered entry still counts until review() removes it, so a failure not yet told keeps this
// true unless a stall covered the entry.
bool LogBook::awaiting() const {
  return std::any_of(state_->awaited.begin(), state_->awaited.end(), [](const State::Awaited& a) { return !a.covered; });
}

}  // namespace trawl
