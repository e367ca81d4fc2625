#pragma once
// The main window as a search run sees it.
//
// The run calls every method but post() on the user-interface thread, from
// inside its own handlers or from a task it posted. The methods that report
// (report*) are modal: they return once the user has been told, and the scan
// holds meanwhile. The run never words a message; the window does.

#include <cstdint>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace trawl {

class RunWindow {
 public:
  virtual ~RunWindow() = default;

  // The search box (Text2), as UTF-8.
  virtual std::string searchText() const = 0;
  virtual void setSearchText(const std::string& text) = 0;

  // The folder list's path (Dir1) and the file list's entries (File1) in
  // list order, both as the file system's bytes.
  virtual std::string folderPath() const = 0;
  virtual std::vector<std::string> fileNames() const = 0;

  // Progress: the file being read (Label1, its listed name), the bytes of it
  // scanned without a match (Label2), its length (Label3).
  virtual void setCurrentFile(const std::string& name) = 0;
  virtual void setPosition(std::int64_t bytes) = 0;
  virtual void setLength(std::int64_t bytes) = 0;

  // Keep Log (Check1) is not clear.
  virtual bool keepLog() const = 0;

  // Start with an empty search box.
  virtual void reportEmptySearchString() = 0;
  // A listed file that is gone when its turn comes.
  virtual void reportMissingFile(const std::string& path) = 0;
  // A listed file that exists but could not be read, and why.
  virtual void reportUnreadableFile(const std::string& path, std::error_code reason) = 0;
  // Pause: returns when the user wants the run to go on.
  virtual void reportPaused() = 0;
  // The log entry could not be appended; the log keeps the bytes it had.
  virtual void reportLogFailed(const std::string& logPath, std::error_code reason) = 0;

  // A completed run's report: show the results window with this text.
  virtual void showReport(const std::string& report) = 0;

  // Runs `task` on the user-interface thread soon, after pending events.
  // Thread-safe; the only method called from other threads.
  virtual void post(std::function<void()> task) = 0;
};

}  // namespace trawl
