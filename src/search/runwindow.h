#pragma once
// The main window as a search run sees it.
//
// The run calls every method but post() on the user-interface thread, from
// inside SearchRun's own methods or from a task it posted. The run never
// words a message; the window does.
//
// The report* methods are modal: each returns once the user has been told,
// and the scan holds meanwhile (workers stand still, nothing is taken). While
// one is open the window goes on handling the user's events, so these calls
// may come back into the run from inside it, and the run allows for each:
//  - SearchRun::stop() (Stop, or the window closing): the run ends there;
//    when the box returns nothing more is shown for it, no box, no report,
//    and the window may be destroyed; the run touches it no more;
//  - SearchRun::pause(): a second box on top; the scan holds until both
//    have returned;
//  - SearchRun::start(): does nothing while a run goes on.
// Every other method returns without calling back into the run.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "util/filenames.h"

namespace trawl {

class RunWindow {
 public:
  virtual ~RunWindow() = default;

  // The search box, as UTF-8.
  virtual std::string searchText() const = 0;
  virtual void setSearchText(const std::string& text) = 0;

  // The folder list's path and the file list's entries in list order, both
  // as the file system's bytes. Read once, at Start; the run shares the
  // list's store.
  virtual std::string folderPath() const = 0;
  virtual std::shared_ptr<const FileNames> fileNames() const = 0;

  // Progress labels: the file being read (its listed name), the bytes of it
  // scanned without a match, its length. Called at most about 30 times a
  // second, and only with what changed.
  virtual void setCurrentFile(const std::string& name) = 0;
  virtual void setPosition(std::int64_t bytes) = 0;
  virtual void setLength(std::int64_t bytes) = 0;

  // Keep Log is not clear. Read once, at the report stage.
  virtual bool keepLog() const = 0;

  // Start with an empty search box; nothing has changed. Called from
  // start(), outside any run, so nothing can come back into one.
  virtual void reportEmptySearchString() = 0;
  // Start found no thread or no memory to scan with; `reason` is the
  // system's. Nothing has changed, as after an empty search box.
  virtual void reportCannotStart(std::error_code reason) = 0;
  // Memory ran out during the run: it has ended as after Stop, with no
  // report and no log entry, and let go of what it held, before this is
  // called. Nothing comes back from here into the run that ended.
  virtual void reportOutOfMemory() = 0;
  // The program ran out of file descriptors: a file could not be opened for
  // want of one, or Start found too few to begin. One box for all files: the
  // run has ended as after Stop, with no report and no log entry (or nothing
  // has changed, at Start), and has given back the descriptors it kept so
  // that this box can be shown, before this is called. Nothing comes back
  // from here into the run that ended.
  virtual void reportOutOfDescriptors() = 0;
  // A listed file that is gone when its turn comes. The run goes on.
  virtual void reportMissingFile(const std::string& path) = 0;
  // A listed file that exists but could not be read, and why. The run goes on.
  virtual void reportUnreadableFile(const std::string& path, std::error_code reason) = 0;
  // The searched folder itself is gone (moved or removed): one box for all
  // its files, after which the run ends as after Stop, with no report.
  virtual void reportFolderGone(const std::string& folder) = 0;
  // Pause: returns when the user wants the run to go on. Called from
  // pause(), also outside a run.
  virtual void reportPaused() = 0;
  // The log's outcome comes after the report that it logs, from a task the
  // run posted, once the append has ended or its patience has run out; by
  // then that run has ended, and a later one may be under way (it holds
  // while the box is open).
  // The log entry could not be appended; the log keeps the bytes it had.
  virtual void reportLogFailed(const std::string& logPath, std::error_code reason) = 0;
  // The log did not answer within a few seconds (a stalled disk); told once
  // for a stall, however many entries wait behind it. The entry may still
  // land later, whole.
  virtual void reportLogNotResponding(const std::string& logPath) = 0;

  // A completed run's report: show the results window with this text. Not
  // modal; the run ends when it returns.
  virtual void showReport(const std::string& report) = 0;

  // Runs `task` on the user-interface thread once `delay` has passed and
  // pending events have been handled. Thread-safe: the only method called
  // from other threads. Tasks may run after the run has ended; they then do
  // nothing. When memory runs out for the task, it throws std::bad_alloc,
  // having called postLost() first.
  virtual void post(std::chrono::milliseconds delay, std::function<void()> task) = 0;
  // A task could not be posted for want of memory, whether in post() or
  // while the caller made it. Thread-safe, and allocates nothing: it wakes
  // the user-interface thread, which then calls the handler given to
  // setPostLostHandler(): soon, and once for all the posts lost until then.
  virtual void postLost() noexcept = 0;
  // Called on the user-interface thread; an empty handler tells no one.
  virtual void setPostLostHandler(std::function<void()> handler) = 0;
};

}  // namespace trawl
