#pragma once
// The log's entries, appended one after another on one thread of the
// queue's own, so that a slow or stalled log disk never holds up the window.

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
  // Never waits: the entries queued and under way go on alone, the thread
  // ending after the last, and an append's note (see AppendToFile) lets the
  // next append cut back what a killed one leaves.
  ~LogQueue();
  LogQueue(const LogQueue&) = delete;
  LogQueue& operator=(const LogQueue&) = delete;

  // Queues `entry` for the log at `path`, behind every entry queued before
  // it, never beside one; the log's folder is made when missing. The entry
  // is moved to the disk, never copied. `answered` runs once the entry's
  // fate is settled, on the queue's thread, or on this one when the thread
  // cannot start: the entry then Failed with the system's reason, and the
  // next append tries to start it again.
  std::shared_ptr<const Ticket> append(std::string entry, std::string path, std::function<void()> answered = {});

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
  Ticket(std::shared_ptr<Shared> shared, std::string entry, std::string path, std::function<void()> answered);
  std::shared_ptr<Shared> shared_;
  const std::string path_;
  // Guarded by the queue's lock.
  std::string entry_;
  LogFate fate_ = LogFate::Queued;
  std::error_code error_;
  std::function<void()> answered_;
};

}  // namespace trawl
