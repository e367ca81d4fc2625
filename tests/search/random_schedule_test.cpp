// A seeded random schedule of what a user can do to runs at any moment:
// Stop, Pause and OK, another folder, another search string, Start again,
// and closing the window. Whatever the moment, nothing hangs, nothing is
// shown for a run that was stopped or abandoned, nothing is taken while
// paused, and every completed run's report is exactly what a plain
// sequential scan of its folder and string finds.
// TRAWL_SCHEDULE_SEED and TRAWL_SCHEDULE_ITERATIONS replay or lengthen it.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>

#include "search/report.h"
#include "support/platform.h"
#include "support/runsupport.h"
#include "support/tempdir.h"
#include "util/codepage.h"
#include "util/folderlisting.h"

namespace trawl::test {
namespace {

using namespace std::chrono_literals;

// The folder, list and string a run started with.
struct Snapshot {
  std::string folder;
  std::vector<std::string> files;
  std::string needle;
};

std::string join(const std::string& folder, const std::string& name) { return folder + kSeparator + name; }

// The fixtures' names are ASCII, which the narrow path of std::filesystem
// takes on every platform.
bool isRegularFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// The reference: each file read whole, lowercased with the code page's
// table, searched with find. The fixtures hold single-byte text without a
// byte-order mark, so no other reading of a file can match.
std::vector<std::string> sequentialMatches(const Snapshot& s) {
  const std::optional<std::string> encoded = cp1252::encode(s.needle);
  if (!encoded) return {};  // a character the code page lacks occurs nowhere
  std::string needle = *encoded;
  for (char& c : needle) c = static_cast<char>(cp1252::toLower(static_cast<unsigned char>(c)));
  std::vector<std::string> found;
  for (const std::string& name : s.files) {
    const std::string path = join(s.folder, name);
    if (!isRegularFile(path)) continue;
    std::string text = readFile(path);
    for (char& c : text) c = static_cast<char>(cp1252::toLower(static_cast<unsigned char>(c)));
    if (!text.empty() && text.find(needle) != std::string::npos) found.push_back(path);
  }
  return found;
}

// Small files of mixed-case text in which the strings below sometimes occur,
// a few large sparse ones with one at the very end, and list entries that
// are missing or a folder, so that runs show boxes too.
struct Folder {
  TempDir dir;
  std::vector<std::string> files;

  Folder(char prefix, int small, std::vector<std::pair<std::string, std::string>> sparse, std::mt19937& random) {
    static const std::string kInserts[] = {"NEEDLE", "nEeDlE", "\xC9MILE", "\xE9mile", std::string("nee\0dle", 7)};
    static const char kAlphabet[] = "abcdeilmnNEDL\xC9\xE9 \r\n";
    for (int i = 0; i < small; ++i) {
      std::string text(random() % 6000, ' ');
      for (char& c : text) c = kAlphabet[random() % (sizeof kAlphabet - 1)];
      if (random() % 4 == 0) text.insert(random() % (text.size() + 1), kInserts[random() % 5]);
      char name[24];  // room for any int, as -O1 and above check
      std::snprintf(name, sizeof name, "%c%03d.txt", prefix, i);
      dir.write(name, text);
    }
    for (const auto& [name, tail] : sparse) writeSparse(dir.file(name), 4 << 20, tail);
    dir.mkdir("dir.txt");
    files = listTextFiles(dir.path());
    files.insert(files.begin() + static_cast<std::ptrdiff_t>(files.size() / 3), "missing.txt");
    files.insert(files.begin() + static_cast<std::ptrdiff_t>(files.size() / 2), "dir.txt");
  }
};

// Checks every box and report against the run the schedule started.
class CheckingWindow : public RecordingWindow {
 public:
  std::optional<Snapshot> active;  // the run going on, as started
  bool paused = false;             // the Pause box is open
  bool reportShown = false;        // for the active run
  int reportsChecked = 0;
  std::function<const std::vector<std::string>&(const Snapshot&)> reference;

  void showReport(const std::string& report) override {
    RecordingWindow::showReport(report);
    if (paused) ADD_FAILURE() << "a report while paused";
    if (!active) {
      ADD_FAILURE() << "a report with no run going on:\n" << report;
      return;
    }
    EXPECT_EQ(report, buildReport(active->needle, reference(*active), kFaultTime))
        << "folder " << active->folder << ", string \"" << active->needle << "\"";
    reportShown = true;
    ++reportsChecked;
  }
  void reportMissingFile(const std::string& path) override {
    checkBox(path, "missing.txt");
    RecordingWindow::reportMissingFile(path);
  }
  void reportUnreadableFile(const std::string& path, std::error_code reason) override {
    checkBox(path, "dir.txt");
    RecordingWindow::reportUnreadableFile(path, reason);
  }

 private:
  void checkBox(const std::string& path, const std::string& name) {
    if (paused) ADD_FAILURE() << "a box while paused: " << path;
    if (!active)
      ADD_FAILURE() << "a box with no run going on: " << path;
    else
      EXPECT_EQ(path, join(active->folder, name));
  }
};

unsigned long fromEnvironment(const char* name, unsigned long otherwise) {
  const char* value = std::getenv(name);
  return value && *value ? std::strtoul(value, nullptr, 10) : otherwise;
}

TEST(RandomSchedule, InterruptedRunsNeverHangAndCompletedOnesReportWhatASequentialScanFinds) {
  const unsigned long seed = fromEnvironment("TRAWL_SCHEDULE_SEED", 20240611);
  // Sanitized builds run several times slower, and Wine takes about a
  // millisecond for each file opened; fewer iterations keep them within the
  // suite's time.
  const unsigned long iterations = fromEnvironment("TRAWL_SCHEDULE_ITERATIONS", sanitized() || kWindows ? 100 : 300);
  std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
  const auto chance = [&](unsigned in) { return random() % in == 0; };
  SCOPED_TRACE("seed " + std::to_string(seed));

  const Folder folders[] = {
      Folder('a', 300, {{"big1.txt", "NEEDLE"}, {"big2.txt", "\xC9mile"}}, random),
      Folder('b', 150, {{"bigb.txt", "needle"}}, random),
  };
  const std::vector<std::string> strings = {"needle", "NeEdLe", "\xC3\x89MILE", "\xC3\xA9mile", "zz-none",
                                            "",       "e",      "\xC4\x89" "apelo"};

  std::map<std::pair<std::string, std::string>, std::vector<std::string>> references;
  CheckingWindow window;
  window.reference = [&](const Snapshot& s) -> const std::vector<std::string>& {
    const auto key = std::make_pair(s.folder, s.needle);
    auto it = references.find(key);
    if (it == references.end()) it = references.emplace(key, sequentialMatches(s)).first;
    return it->second;
  };

  struct {
    int started = 0, emptyStarts = 0, completed = 0, stopped = 0, pauses = 0, folderChanges = 0, edits = 0,
        startAgain = 0, closes = 0, stopsInABox = 0;
  } count;

  std::unique_ptr<SearchRun> run;
  const auto pump = [&](std::chrono::milliseconds most) {
    window.runUntil([] { return false; }, std::chrono::milliseconds(random() % (most.count() + 1)));
  };
  const auto open = [&] {
    static const unsigned kWorkers[] = {0, 1, 2, 3, 8};
    run = std::make_unique<SearchRun>(window, fixedTimeOptions({}, kWorkers[random() % 5]));
    run->setFinishedCallback([&](bool completed) {
      if (completed) {
        EXPECT_TRUE(window.reportShown) << "completed without a report";
        ++count.completed;
      } else if (window.active) {
        ++count.stopped;
      }
      window.active.reset();
    });
  };
  const auto start = [&] {
    const bool wasRunning = run->running();
    const bool empty = window.search.empty();
    run->start();
    if (wasRunning) return;  // does nothing
    if (empty) {
      EXPECT_FALSE(run->running());
      ++count.emptyStarts;
      return;
    }
    EXPECT_TRUE(run->running());
    window.active = Snapshot{window.folder, window.files, window.search};
    window.reportShown = false;
    ++count.started;
  };
  const auto changeFolder = [&] {
    const Folder& f = folders[random() % 2];
    window.folder = f.dir.path();
    window.files = f.files;
    ++count.folderChanges;
  };
  const auto editSearch = [&] {
    window.search = strings[random() % strings.size()];
    ++count.edits;
  };
  // In a box the user waits a moment; rarely a click on Stop was already on
  // its way and lands as the box goes.
  window.onBox = [&] {
    pump(window.paused ? 10ms : 2ms);
    if (!window.paused && chance(8)) {
      run->stop();
      ++count.stopsInABox;
    }
  };

  open();
  changeFolder();
  window.search = "needle";
  for (unsigned long i = 0; i < iterations; ++i) {
    SCOPED_TRACE("iteration " + std::to_string(i));
    if (chance(3)) changeFolder();
    if (chance(3)) editSearch();
    start();
    for (unsigned actions = random() % 4; actions > 0; --actions) {
      pump(15ms);
      switch (random() % 7) {
        case 0:
          run->stop();
          EXPECT_FALSE(run->running());
          break;
        case 1:
          window.paused = true;
          run->pause();
          window.paused = false;
          ++count.pauses;
          break;
        case 2: changeFolder(); break;
        case 3: editSearch(); break;
        case 4:
          run->stop();
          start();
          ++count.startAgain;
          break;
        case 5:
          run->stop();
          run.reset();
          open();
          ++count.closes;
          break;
        default: break;  // the user does nothing
      }
    }
    if (!chance(3)) {
      ASSERT_TRUE(window.runUntil([&] { return !run->running(); }, kRunBound)) << "the run hangs";
    }
    window.transcript.clear();
  }
  run.reset();
  pump(50ms);  // tasks still queued for ended runs come to nothing

  EXPECT_EQ(window.reportsChecked, count.completed);
  EXPECT_GT(count.completed, 0);
  EXPECT_GT(count.stopped, 0);
  std::printf("[ figures  ] seed %lu, %lu iterations: %d runs started (%d completed and checked, %d stopped or "
              "abandoned), %d empty Starts, %d pauses, %d folder changes, %d edits, %d Start-again, %d closes, "
              "%d Stops as a box went\n",
              seed, iterations, count.started, count.completed, count.stopped, count.emptyStarts, count.pauses,
              count.folderChanges, count.edits, count.startAgain, count.closes, count.stopsInABox);
}

}  // namespace
}  // namespace trawl::test
