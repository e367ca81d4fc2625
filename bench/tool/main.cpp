// trawlmark-bench [--workers N] [--stop-after-ms MS] FOLDER STRING
//
// Runs the program's own search over FOLDER, with a window that shows
// nothing, and prints the report. With --stop-after-ms it presses Stop after
// that long instead and prints on stderr how long the run took to wind down.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "search/headlesswindow.h"
#include "search/searchrun.h"
#include "util/folderlisting.h"

namespace {

class ReportPrinter : public trawl::HeadlessWindow {
 public:
  void reportMissingFile(const std::string& path) override { std::cerr << "missing: " << path << '\n'; }
  void reportUnreadableFile(const std::string& path, std::error_code reason) override {
    std::cerr << "unreadable: " << path << ": " << reason.message() << '\n';
  }
  void showReport(const std::string& report) override { std::cout << report << '\n'; }
};

int usage() {
  std::cerr << "usage: trawlmark-bench [--workers N] [--stop-after-ms MS] FOLDER STRING\n";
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
    else
      return usage();
  }
  if (argc - i != 2) return usage();

  ReportPrinter window;
  window.folder = argv[i];
  window.search = argv[i + 1];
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
  const auto pressed = Clock::now();
  run->stop();
  run.reset();
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - pressed).count();
  std::fprintf(stderr, "stopped in %.2f ms\n", ms);
  return 0;
}
