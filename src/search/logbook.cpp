#include "search/logbook.h"

#include <algorithm>
#include <mutex>
#include <new>

namespace trawl {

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
    std::vector<Note> notes;
    for (auto it = awaited.begin(); it != awaited.end();) {
      if (!it->ticket->answered()) {
        ++it;
        continue;
      }
      if (it->toldStall) stallUnanswered = false;
      if (it->ticket->fate() == LogFate::Failed)
        notes.push_back({Note::Kind::Failed, it->ticket->path(), it->ticket->error()});
      it = awaited.erase(it);
    }
    tellAll(notes);
  }

  void patienceOver(const std::shared_ptr<const LogQueue::Ticket>& ticket) {
    const auto it = std::find_if(awaited.begin(), awaited.end(), [&](const Awaited& a) { return a.ticket == ticket; });
    if (it == awaited.end()) return;
    if (ticket->answered()) {
      review();  // its answer's own review may have been lost for want of memory
      return;
    }
    if (it->covered) return;
    it->covered = true;
    if (stallUnanswered) return;  // one stall, one word
    it->toldStall = true;
    stallUnanswered = true;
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
  const std::lock_guard lock(state_->link->mutex);
  state_->link->post = nullptr;
}

void LogBook::append(std::string entry, std::string path) {
  const std::weak_ptr<State> weak = state_;
  auto answered = [link = state_->link, weak] {
    const std::lock_guard lock(link->mutex);
    if (!link->post) return;
    try {
      link->post({}, [weak] {
        if (const auto state = weak.lock()) state->review();
      });
    } catch (const std::bad_alloc&) {
      // the patience task, posted with the entry, reviews it instead
    }
  };
  auto ticket = state_->queue->append(std::move(entry), std::move(path), std::move(answered));
  state_->awaited.push_back({ticket});
  state_->post(state_->patience, [weak, ticket] {
    if (const auto state = weak.lock()) state->patienceOver(ticket);
  });
}

bool LogBook::awaiting() const {
  return std::any_of(state_->awaited.begin(), state_->awaited.end(), [](const State::Awaited& a) { return !a.covered; });
}

}  // namespace trawl
