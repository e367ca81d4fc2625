#pragma once
// A headless main window that writes down everything a run shows the user,
// one line per box or report, so one comparison checks a whole run.

#include <functional>
#include <string>

#include "search/headlesswindow.h"

namespace trawl::test {

class RecordingWindow : public HeadlessWindow {
 public:
  // Every box and report, in order; each box line also shows the labels as
  // they stood when it opened.
  std::string transcript;

  std::string currentFile, position = "0", length = "0";

  // Run inside a box, as the user would act while it is open (or after it:
  // the box is modal, so whatever is clicked runs once it is dismissed).
  std::function<void()> onBox;

  void setCurrentFile(const std::string& name) override { currentFile = name; }
  void setPosition(std::int64_t bytes) override { position = std::to_string(bytes); }
  void setLength(std::int64_t bytes) override { length = std::to_string(bytes); }

  void reportEmptySearchString() override { box("empty search string"); }
  void reportCannotStart(std::error_code reason) override { box("cannot start: " + reason.message()); }
  void reportOutOfMemory() override { box("out of memory"); }
  void reportOutOfDescriptors() override { box("out of descriptors"); }
  void reportMissingFile(const std::string& path) override { box("missing " + path); }
  void reportUnreadableFile(const std::string& path, std::error_code reason) override {
    box("unreadable " + path + ": " + reason.message());
  }
  void reportFolderGone(const std::string& folder) override { box("folder gone " + folder); }
  void reportPaused() override { box("paused"); }
  void reportLogFailed(const std::string& logPath, std::error_code reason) override {
    box("log failed " + logPath + ": " + reason.message());
  }
  void reportLogNotResponding(const std::string& logPath) override { box("log not responding " + logPath); }
  void showReport(const std::string& report) override {
    transcript += "report\n" + report + "\n";
    ++reports;
  }

  // The progress labels as "current file | position of length".
  std::string labels() const { return currentFile + " | " + position + " of " + length; }

  int reports = 0;

 private:
  void box(const std::string& what) {
    transcript += "box " + what + " [" + labels() + "]\n";
    if (onBox) onBox();
  }
};

}  // namespace trawl::test
