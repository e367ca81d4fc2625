#pragma once
// A RunWindow without a window system: the calling thread plays the
// user-interface thread and runs the posted tasks when asked to. The bench
// tool and the tests build on it.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "search/runwindow.h"

namespace trawl {

class HeadlessWindow : public RunWindow {
 public:
  std::string search;
  std::string folder;
  std::vector<std::string> files;
  bool logKept = false;

  std::string searchText() const override { return search; }
  void setSearchText(const std::string& text) override { search = text; }
  std::string folderPath() const override { return folder; }
  std::shared_ptr<const FileNames> fileNames() const override { return shareFileNames(FileNames(files)); }
  bool keepLog() const override { return logKept; }

  void setCurrentFile(const std::string&) override {}
  void setPosition(std::int64_t) override {}
  void setLength(std::int64_t) override {}
  void reportEmptySearchString() override {}
  void reportCannotStart(std::error_code) override {}
  void reportOutOfMemory() override {}
  void reportOutOfDescriptors() override {}
  void reportMissingFile(const std::string&) override {}
  void reportUnreadableFile(const std::string&, std::error_code) override {}
  void reportFolderGone(const std::string&) override {}
  void reportPaused() override {}
  void reportLogFailed(const std::string&, std::error_code) override {}
  void reportLogNotResponding(const std::string&) override {}
  void showReport(const std::string&) override {}

  void post(std::chrono::milliseconds delay, std::function<void()> task) override;
  void postLost() noexcept override;
  void setPostLostHandler(std::function<void()> handler) override { onPostLost_ = std::move(handler); }

  // Runs posted tasks on this thread, each once its time has come, until
  // `done` holds; false when `timeout` passed first.
  bool runUntil(const std::function<bool()>& done,
                std::chrono::milliseconds timeout = std::chrono::minutes(5));

 private:
  using Clock = std::chrono::steady_clock;
  std::mutex mutex_;
  std::condition_variable posted_;
  // By the time each is due; tasks due at once keep the order they came in.
  std::multimap<Clock::time_point, std::function<void()>> tasks_;
  bool postLost_ = false;  // under mutex_, which a lost post takes without allocating
  std::function<void()> onPostLost_;  // this thread's own
};

}  // namespace trawl
