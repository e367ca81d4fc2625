// trawl-log-memory-bench [--no-log] [RUNS] [PATHS]
//
// The program's own search run, with Keep Log on (off with --no-log, for
// the engine's own share), RUNS times (50 by default)
// over a folder of PATHS files (100 000 by default) that all match, so each
// report names every one of them; each run waits for its log entry to be
// answered before the next starts. Prints the resident set after each of
// the first two runs, every tenth, and the last, and the growth from the
// second run to the last. The folder and the log are made in a temporary
// folder and removed at the end.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "search/headlesswindow.h"
#include "search/searchrun.h"

namespace {

double residentMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

bool makeFolder(const std::string& folder, long paths) {
  for (long i = 0; i < paths; ++i) {
    const std::string name = folder + "/report-line-" + std::to_string(1000000 + i) + ".txt";
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, "needle\n", 7) != 7 || ::close(fd) != 0) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool keepLog = !(argc > 1 && std::string(argv[1]) == "--no-log");
  if (!keepLog) {
    --argc;
    ++argv;
  }
  const long runs = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 50;
  const long paths = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 100000;
  if (runs < 2 || paths < 1) {
    std::fprintf(stderr, "usage: trawl-log-memory-bench [--no-log] [RUNS >= 2] [PATHS]\n");
    return 2;
  }
  std::string base = (std::filesystem::temp_directory_path() / "trawl-log-memory-XXXXXX").string();
  if (!::mkdtemp(base.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string folder = base + "/folder";
  std::filesystem::create_directory(folder);
  if (!makeFolder(folder, paths)) {
    std::perror("making the folder");
    std::filesystem::remove_all(base);
    return 1;
  }

  trawl::HeadlessWindow window;
  window.folder = folder;
  window.search = "needle";
  window.logKept = keepLog;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    window.files.push_back(entry.path().filename().string());

  trawl::RunOptions options;
  options.logPath = base + "/state/trawlmrk.log";
  options.timeOfDay = [] { return std::string("12:00:00 pm"); };
  int status = 0;
  double second = 0;
  {
    trawl::SearchRun run(window, options);
    for (long i = 1; i <= runs; ++i) {
      run.start();
      if (!window.runUntil([&] { return !run.running() && !run.logAwaited(); })) {
        std::fprintf(stderr, "run %ld did not end\n", i);
        status = 1;
        break;
      }
      const double rss = residentMiB();
      if (i == 2) second = rss;
      if (i <= 2 || i % 10 == 0 || i == runs) std::printf("after run %ld: %.1f MiB\n", i, rss);
      if (i == runs) std::printf("growth, run 2 to run %ld: %+.1f MiB\n", runs, rss - second);
    }
  }
  std::error_code noLog;
  const auto logged = std::filesystem::file_size(options.logPath, noLog);
  if (!noLog) std::printf("log: %.1f MB\n", static_cast<double>(logged) / 1e6);
  std::error_code ignored;
  std::filesystem::remove_all(base, ignored);
  return status;
}
