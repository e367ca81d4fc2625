// A folder of many small files: the run completes with the right report,
// its memory does not grow with the files' content, and the window's queue
// never fills up with updates. TRAWL_LOAD_FILES sets the number of files
// (bench/load measures 100 000).

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "support/platform.h"
#include "support/runsupport.h"
#include "support/tempdir.h"
#include "util/folderlisting.h"

namespace trawl::test {
namespace {

// Counts the tasks waiting in the window's queue.
class QueueWatchingWindow : public RecordingWindow {
 public:
  std::atomic<int> queued{0};
  std::atomic<int> mostQueued{0};

  void post(std::chrono::milliseconds delay, std::function<void()> task) override {
    const int now = queued.fetch_add(1) + 1;
    int most = mostQueued.load();
    while (now > most && !mostQueued.compare_exchange_weak(most, now)) {
    }
    HeadlessWindow::post(delay, [this, task = std::move(task)] {
      queued.fetch_sub(1);
      task();
    });
  }
};

// Kibibytes of a "Vm..." line of /proc/self/status.
long statusKiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  return -1;
}

// Starts the peak resident size afresh from the current one.
bool resetPeakMemory() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return clear.good();
}

TEST(ManyFiles, RunCompletesWithTheRightReportInBoundedMemory) {
  const char* env = std::getenv("TRAWL_LOAD_FILES");
  // Wine takes about a millisecond for each file made, opened or removed.
  const int count = env ? std::atoi(env) : kWindows ? 2000 : 20000;
  TempDir dir;
  std::vector<std::string> expected;
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "f%06d.txt", i);
    std::string text = "line " + std::to_string(i) + " of an ordinary small text file\r\nand a second line\r\n";
    if (i % 97 == 13) {
      text.insert(text.size() / 2, "ThIsTlE");
      expected.push_back(dir.file(name));
    }
    dir.write(name, text);
  }

  QueueWatchingWindow window;
  window.folder = dir.path();
  window.search = "thistle";
  const auto listStart = std::chrono::steady_clock::now();
  window.files = listTextFiles(dir.path());
  ASSERT_EQ(window.files.size(), static_cast<std::size_t>(count));

  const long rssBefore = statusKiB("VmRSS");
  const bool peakReset = resetPeakMemory();
  const auto start = std::chrono::steady_clock::now();
  {
    SearchRun run(window, fixedTimeOptions());
    ASSERT_TRUE(runToEnd(run, window)) << "the run did not end";
  }
  const auto end = std::chrono::steady_clock::now();
  const long peakGrowth = statusKiB("VmHWM") - rssBefore;

  EXPECT_EQ(window.transcript, reportLine("thistle", expected));
  // One update waits at a time; the run's own queue never grows.
  EXPECT_LE(window.mostQueued.load(), 2);
  const auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
  std::printf("[ figures  ] %d files, %zu found: listed in %.0f ms, searched in %.0f ms; "
              "peak memory +%ld KiB over %ld KiB; at most %d task(s) queued\n",
              count, expected.size(), ms(start - listStart), ms(end - start), peakGrowth, rssBefore,
              window.mostQueued.load());
  // Names and per-file bookkeeping only, a few hundred bytes a file, on top
  // of the workers' fixed buffers and stacks. Sanitizers keep freed memory,
  // so the figure means nothing there.
  if (peakReset && !sanitized()) {
    EXPECT_LT(peakGrowth, 16 * 1024 + count / 4);
  }
}

// Results of files far past the look-ahead, where every file's bookkeeping
// is reused by later ones many times over: each file still reports as
// itself, in order, and a box after a reuse names its own file and reason.
TEST(ManyFiles, FilesPastTheLookAheadReportAsThemselves) {
  const struct {
    const char* name;
    unsigned workers;
  } cases[] = {{"OneWorker", 1}, {"TwoWorkers", 2}};
  for (const auto& c : cases) {
    // Under Wine, whose every file operation takes about a millisecond, one
    // worker's 3 000 files show the reuse; the workers' sharing is the
    // engine's alone, the same on every platform.
    if (kWindows && c.workers > 1) continue;
    SCOPED_TRACE(c.name);
    const int count = 3 * 1024 * static_cast<int>(c.workers) + 17;  // past three turns of the look-ahead
    const int gone = count / 2, unreadable = count - 5;
    TempDir dir;
    std::vector<std::string> expected;
    for (int i = 0; i < count; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "f%06d.txt", i);
      dir.write(name, i % 97 == 13 && i != gone && i != unreadable ? "a thistle" : "a rose");
      if (i % 97 == 13 && i != gone && i != unreadable) expected.push_back(dir.file(name));
    }
    RecordingWindow window;
    window.folder = dir.path();
    window.search = "thistle";
    window.files = listTextFiles(dir.path());
    ASSERT_EQ(window.files.size(), static_cast<std::size_t>(count));
    const std::string gonePath = dir.file(window.files[gone]);
    const std::string unreadablePath = dir.file(window.files[unreadable]);
    ASSERT_EQ(std::remove(gonePath.c_str()), 0);
    ASSERT_EQ(std::remove(unreadablePath.c_str()), 0);
    dir.mkdir(window.files[unreadable]);

    SearchRun run(window, fixedTimeOptions({}, c.workers));
    ASSERT_TRUE(runToEnd(run, window)) << "the run did not end";
    // Two boxes, each with its own file's name as the current file, then the report.
    const std::string report = reportLine("thistle", expected);
    const std::string& t = window.transcript;
    ASSERT_GT(t.size(), report.size()) << t;
    EXPECT_EQ(t.substr(t.size() - report.size()), report);
    const std::string boxes = t.substr(0, t.size() - report.size());
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), '\n'), 2) << boxes;
    EXPECT_EQ(boxes.rfind("box missing " + gonePath + " [" + window.files[gone] + " | ", 0), 0u) << boxes;
    const std::string unreadableBox =
        "\nbox unreadable " + unreadablePath + ": not a regular file [" + window.files[unreadable] + " | ";
    EXPECT_NE(boxes.find(unreadableBox),
              std::string::npos)
        << boxes;
  }
}

}  // namespace
}  // namespace trawl::test
