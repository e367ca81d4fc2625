// trawlmark-bench [--workers N] [--stop-after-ms MS] [--log PATH] [--log-patience-ms MS] [--labels] FOLDER STRING
//
// Runs the program's own search over FOLDER, with a window that shows
// nothing, and prints the report; every box goes to stderr as one line,
// with --labels followed by the progress labels as they stood. When memory
// or file descriptors run out, or no thread can be started, it says so in
// one line and exits with status 1.
// With --log the report is also appended to PATH, as Keep Log does, telling
// a log that does not answer after the program's 3 s or --log-patience-ms. With
// --stop-after-ms it presses Stop after that long instead, prints on stderr
// the labels as they stood and how long Stop took, and exits as a closing
// window does, whatever a worker is still blocked in.
//
// SIGTERM, SIGINT and SIGHUP end it as a closing window does: the run is
// abandoned, and a log entry still pending is finished or cut back within a
// bounded time; one line on stderr says which ("log at exit: ...").

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <string>

#include "search/headlesswindow.h"
#include "search/logqueue.h"
#include "search/searchrun.h"
#include "util/folderlisting.h"
#include "tool/signals.h"

namespace {

class ReportPrinter : public trawl::HeadlessWindow {
 public:
  std::string currentFile, position = "0", length = "0";
  bool showLabels = false;  // each box line ends with the labels as they stood
  bool failed = false;  // the run could not start, or ended for want of memory or descriptors
  // The folder's listing, handed to the run as the window hands its own.
  std::shared_ptr<const trawl::FileNames> listed = trawl::shareFileNames({});

  std::shared_ptr<const trawl::FileNames> fileNames() const override { return listed; }
  void setCurrentFile(const std::string& name) override { currentFile = name; }
  void setPosition(std::int64_t bytes) override { position = std::to_string(bytes); }
  void setLength(std::int64_t bytes) override { length = std::to_string(bytes); }

  void reportCannotStart(std::error_code reason) override {
    failed = true;
    box("cannot start: " + reason.message());
  }
  void reportOutOfMemory() override {
    failed = true;
    box("out of memory");
  }
  void reportOutOfDescriptors() override {
    failed = true;
    box("out of file descriptors");
  }
  void reportMissingFile(const std::string& path) override { box("missing: " + path); }
  void reportUnreadableFile(const std::string& path, std::error_code reason) override {
    box("unreadable: " + path + ": " + reason.message());
  }
  void reportFolderGone(const std::string& folder) override { box("folder gone: " + folder); }
  void reportLogFailed(const std::string& path, std::error_code reason) override {
    box("log failed: " + path + ": " + reason.message());
  }
  void reportLogNotResponding(const std::string& path) override { box("log not responding: " + path); }
  void showReport(const std::string& report) override { std::cout << report << '\n'; }

  std::string labels() const { return currentFile + " | " + position + " of " + length; }

 private:
  void box(const std::string& line) {
    std::cerr << line;
    if (showLabels) std::cerr << " [" << labels() << ']';
    std::cerr << '\n';
  }
};

const char* fateText(trawl::LogFate fate) {
  switch (fate) {
    case trawl::LogFate::Written:
      return "written";
    case trawl::LogFate::Failed:
      return "failed";
    case trawl::LogFate::CutBack:
      return "cut back";
    case trawl::LogFate::Queued:
    case trawl::LogFate::NotWritten:
      return "not written";
    case trawl::LogFate::Writing:
      break;
  }
  return "no answer, left to the next append to cut back";
}

// The end of the program, as a closing window has it.
int settleLog(trawl::LogQueue& log) {
  for (const auto& entry : log.settle(trawl::LogQueue::kFinishAtExit, trawl::LogQueue::kGiveUpAtExit)) {
    std::cerr << "log at exit: " << fateText(entry->fate()) << ": " << entry->path();
    if (entry->fate() == trawl::LogFate::Failed) std::cerr << ": " << entry->error().message();
    std::cerr << '\n';
  }
  return 0;
}

int usage() {
  std::cerr << "usage: trawlmark-bench [--workers N] [--stop-after-ms MS] [--log PATH] [--log-patience-ms MS] "
               "[--labels] FOLDER STRING\n";
  return 2;
}

int search(int argc, char** argv) {
  using Clock = std::chrono::steady_clock;
  trawl::RunOptions options;
  options.log = std::make_shared<trawl::LogQueue>();
  long stopAfterMs = -1;
  bool showLabels = false;
  int i = 1;
  for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
    if (std::strcmp(argv[i], "--labels") == 0) {
      showLabels = true;
      continue;
    }
    if (i + 1 == argc) return usage();
    if (std::strcmp(argv[i], "--workers") == 0)
      options.workers = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    else if (std::strcmp(argv[i], "--stop-after-ms") == 0)
      stopAfterMs = std::strtol(argv[++i], nullptr, 10);
    else if (std::strcmp(argv[i], "--log") == 0)
      options.logPath = argv[++i];
    else if (std::strcmp(argv[i], "--log-patience-ms") == 0)
      options.logPatience = std::chrono::milliseconds(std::strtol(argv[++i], nullptr, 10));
    else
      return usage();
  }
  if (argc - i != 2) return usage();

  ReportPrinter window;
  window.showLabels = showLabels;
  window.folder = argv[i];
  window.search = argv[i + 1];
  window.logKept = !options.logPath.empty();
  std::error_code error;
  window.listed = trawl::listFolder(window.folder, &error).textFiles;
  if (error) {
    std::cerr << "cannot list " << window.folder << ": " << error.message() << '\n';
    return 1;
  }

  std::atomic<bool> signalled = false;
  if (const std::error_code e = watchTerminationSignals(window, signalled)) {
    std::cerr << "cannot watch for termination signals: " << e.message() << '\n';
    return 1;
  }
  auto run = std::make_unique<trawl::SearchRun>(window, options);
  run->start();
  if (stopAfterMs < 0) {
    window.runUntil([&] { return signalled || (!run->running() && !run->logAwaited()); }, std::chrono::hours(24));
    run.reset();
    const int status = settleLog(*options.log);
    return window.failed ? 1 : status;
  }
  window.runUntil([&] { return bool(signalled); }, std::chrono::milliseconds(stopAfterMs));
  if (signalled) {
    run.reset();
    return settleLog(*options.log);
  }
  if (!run->running()) {
    std::cerr << "the run had ended before Stop\n";
    return 1;
  }
  std::cerr << "labels at stop: " << window.labels() << '\n';
  const auto pressed = Clock::now();
  run->stop();
  run.reset();
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - pressed).count();
  std::fprintf(stderr, "stopped in %.2f ms\n", ms);
  return settleLog(*options.log);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return search(argc, argv);
  } catch (const std::bad_alloc&) {
    std::cerr << "out of memory\n";  // outside the run, which tells its own
    return 1;
  }
}
