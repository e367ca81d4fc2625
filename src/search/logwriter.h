#pragma once
// The log's entries, appended one after another on a thread of their own, so
// that a slow or stalled log disk never holds up the window; and what the
// window is told of them.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace trawl {

// What became of one entry.
enum class LogFate {
  Queued,      // behind another entry
  Writing,     // its append is under way
  Written,     // whole in the log
  Failed,      // not in the log, for the reason given
  CutBack,     // stopped at the program's end: not in the log
  NotWritten,  // still queued at the program's end: not in the log
};

class LogQueue {
 public:
  class Ticket;

  LogQueue();
  // Never waits: an append still under way goes on alone, and its note
  // (see AppendToFile) lets the next append cut back what it leaves.
  ~LogQueue();
  LogQueue(const LogQueue&) = delete;
  LogQueue& operator=(const LogQueue&) = delete;

  // Queues `record` for the log at `path`, behind every entry queued
  // before it, never beside one; the log's folder is made when missing.
  // `answered` runs once the entry's fate is settled, on the queue's thread
  // (or on this one when no thread can be made, the entry then Failed).
  std::shared_ptr<const Ticket> append(std::string record, std::string path, std::function<void()> answered = {});

  // For the end of the program: lets the appends go on for `finishWithin`,
  // then cuts back the one under way and drops the ones queued, waiting at
  // most `giveUpAfter` in all. Gives every entry that was pending, each
  // with its fate; one still Writing did not answer in time.
  std::vector<std::shared_ptr<const Ticket>> settle(std::chrono::milliseconds finishWithin,
                                                    std::chrono::milliseconds giveUpAfter);

  // The bounds the program's end uses: a second to finish, and room for a
  // piece already on its way to a slow disk (seconds a write) to land and
  // the entry to be cut back.
  static constexpr std::chrono::milliseconds kFinishAtExit{1000};
  static constexpr std::chrono::milliseconds kGiveUpAtExit{4000};

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

class LogQueue::Ticket {
 public:
  const std::string& path() const { return path_; }
  LogFate fate() const;
  std::error_code error() const;  // when Failed
  bool answered() const;          // Written, Failed, CutBack or NotWritten

 private:
  friend class LogQueue;
  Ticket(std::shared_ptr<Shared> shared, std::string record, std::string path, std::function<void()> answered);
  std::shared_ptr<Shared> shared_;
  const std::string path_;
  // Guarded by the queue's lock.
  std::string record_;
  LogFate fate_ = LogFate::Queued;
  std::error_code error_;
  std::function<void()> answered_;
};

// The log as a window's runs use it. Entries go to a LogQueue; what becomes
// of them is told on the user-interface thread, through tasks given to
// `post` (RunWindow::post): a failure when its append ends, and "not
// responding" when an entry has no answer within `patience` while no stall
// told before is still unanswered, so that one stall gives one word. A
// written entry is told nothing. Once the LogBook is gone nothing more is
// told or posted. Used on the user-interface thread only.
class LogBook {
 public:
  struct Note {
    enum class Kind { Failed, NotResponding } kind;
    std::string path;
    std::error_code error;  // when Failed
  };
  using Post = std::function<void(std::chrono::milliseconds, std::function<void()>)>;
  using Tell = std::function<void(const Note&)>;

  LogBook(std::shared_ptr<LogQueue> queue, Post post, Tell tell, std::chrono::milliseconds patience);
  ~LogBook();
  LogBook(const LogBook&) = delete;
  LogBook& operator=(const LogBook&) = delete;

  void append(std::string record, std::string path);

  // An entry has been told neither its end nor a stall: a program that
  // ends by itself waits for this to clear.
  bool awaiting() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace trawl
