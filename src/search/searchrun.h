#pragma once
// Start, Stop and Pause of the main window, and the report stage that ends a
// completed run.
//
// Files are scanned off the user-interface thread by a ScanPool and taken in
// file-list order on that thread, so the match list, the labels' final state
// and the report are those of a sequential scan. The window's labels are
// refreshed at a bounded rate, about 30 times a second.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "search/runwindow.h"

namespace trawl {

struct RunCore;
class LogQueue;

struct RunOptions {
  unsigned workers = 0;                    // 0: one per core
  std::string logPath;                     // empty: defaultLogPath()
  std::function<std::string()> timeOfDay;  // empty: timeOfDayText()
  // How long a log entry may go unanswered before the window is told that
  // the log does not respond.
  std::chrono::milliseconds logPatience = std::chrono::seconds(3);
  // Where the entries queue; empty: a queue of the SearchRun's own. The
  // program's end settles it (LogQueue::settle).
  std::shared_ptr<LogQueue> log;
};

class SearchRun {
 public:
  explicit SearchRun(RunWindow& window, RunOptions options = {});
  // Stops a run in progress. Never waits for a worker, not even one stuck
  // in a read of a stalled disk: the window can close at once.
  ~SearchRun();
  SearchRun(const SearchRun&) = delete;
  SearchRun& operator=(const SearchRun&) = delete;

  // An empty search box, or no thread or memory to scan with, is reported
  // and nothing changes. Otherwise the box gets its lowercased text and a
  // run begins over the folder path, file list and string as they are now;
  // it returns at once. Does nothing while a run goes on.
  void start();
  // The run ends at once, with no report and no log entry; no file is
  // claimed after it, and a worker already in a read ends after that one
  // (see ScanPool::stop()). Stop, and the window closing.
  void stop();
  // Reports the pause and holds the scan until the window returns.
  void pause();

  bool running() const;

  // Where the log is kept: RunOptions::logPath, or defaultLogPath() as it
  // was when the SearchRun was made.
  const std::string& logPath() const { return logPath_; }

  // A completed run's log entry has been told neither its outcome nor a
  // stall: a program that ends by itself waits for this to clear.
  bool logAwaited() const;

  // While a Hold lives, the scan stands still: the window takes one out
  // around every box it shows itself (Help) during a run.
  class Hold {
   public:
    explicit Hold(SearchRun& run);
    // The run's own boxes.
    explicit Hold(std::shared_ptr<RunCore> core);
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    std::shared_ptr<RunCore> core_;
  };

  // Called on the user-interface thread when a run ends: completed (after
  // the report) or not. For tests and the bench tool.
  void setFinishedCallback(std::function<void(bool completed)> callback);

 private:
  struct Impl;
  // start() but for its failure to allocate.
  void begin();

  RunWindow& window_;
  const RunOptions options_;
  const std::string logPath_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace trawl
