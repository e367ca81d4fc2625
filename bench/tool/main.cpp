// trawlmark-bench [--workers N] [--stop-after-ms MS] [--log PATH] [--log-patience-ms MS] FOLDER STRING
//
// Runs the program's own search over FOLDER, with a window that shows
// nothing, and prints the report; every box goes to stderr as one line.
// With --log the report is also appended to PATH, as Keep Log does, waiting
// for it as long as the program does (3 s) or --log-patience-ms. With
// --stop-after-ms it presses Stop after that long instead, prints on stderr
// the labels as they stood and how long Stop took, and exits as a closing
// window does, whatever a worker is still blocked in.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "search/headlesswindow.h"
#include "search/searchrun.h"
#include "util/folderlisting.h"

namespace {

class ReportPrinter : public trawl::HeadlessWindow {
 public:
  std::string currentFile, position = "0", length = "0";

  void setCurrentFile(const std::string& name) override { currentFile = name; }
  void setPosition(std::int64_t bytes) override { position = std::to_string(bytes); }
  void setLength(std::int64_t bytes) override { length = std::to_string(bytes); }

  void reportCannotStart(std::error_code reason) override { std::cerr << "cannot start: " << reason.message() << '\n'; }
  void reportMissingFile(const std::string& path) override { std::cerr << "missing: " << path << '\n'; }
  void reportUnreadableFile(const std::string& path, std::error_code reason) override {
    std::cerr << "unreadable: " << path << ": " << reason.message() << '\n';
  }
  void reportFolderGone(const std::string& folder) override { std::cerr << "folder gone: " << folder << '\n'; }
  void reportLogFailed(const std::string& path, std::error_code reason) override {
    std::cerr << "log failed: " << path << ": " << reason.message() << '\n';
  }
  void reportLogNotResponding(const std::string& path) override { std::cerr << "log not responding: " << path << '\n'; }
  void showReport(const std::string& report) override { std::cout << report << '\n'; }
};

int usage() {
  std::cerr << "usage: trawlmark-bench [--workers N] [--stop-after-ms MS] [--log PATH] [--log-patience-ms MS] "
               "FOLDER STRING\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using Clock = std::chrono::steady_clock;
  trawl::RunOptions options;
  long stopAfterMs = -1;
  int i = 1;
  for (; i + 1 < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
    if (std::strcmp(argv[i], "--workers") == 0)
      options.workers = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
    else if (std::strcmp(argv[i], "--stop-after-ms") == 0)
      stopAfterMs = std::strtol(argv[i + 1], nullptr, 10);
    else if (std::strcmp(argv[i], "--log") == 0)
      options.logPath = argv[i + 1];
    else if (std::strcmp(argv[i], "--log-patience-ms") == 0)
      options.logPatience = std::chrono::milliseconds(std::strtol(argv[i + 1], nullptr, 10));
    else
      return usage();
  }
  if (argc - i != 2) return usage();

  ReportPrinter window;
  window.folder = argv[i];
  window.search = argv[i + 1];
  window.logKept = !options.logPath.empty();
  std::error_code error;
  window.files = trawl::listTextFiles(window.folder, &error);
  if (error) {
    std::cerr << "cannot list " << window.folder << ": " << error.message() << '\n';
    return 1;
  }

  auto run = std::make_unique<trawl::SearchRun>(window, options);
  run->start();
  if (stopAfterMs < 0) {
    window.runUntil([&] { return !run->running(); }, std::chrono::hours(24));
    return 0;
  }
  window.runUntil([] { return false; }, std::chrono::milliseconds(stopAfterMs));
  if (!run->running()) {
    std::cerr << "the run had ended before Stop\n";
    return 1;
  }
  std::cerr << "labels at stop: " << window.currentFile << " | " << window.position << " of " << window.length << '\n';
  const auto pressed = Clock::now();
  run->stop();
  run.reset();
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - pressed).count();
  std::fprintf(stderr, "stopped in %.2f ms\n", ms);
  return 0;
}
