// The main window on a big folder, beside the bench tool and ripgrep on the
// same folder: the window opened on the folder as the command line gives it
// (until it is painted, and until its file count is right), its memory idle
// there, Start until the results window shows, leaving the folder for its
// parent and switching back (the longest time the window's thread went
// without running its timers), and closing it. Each round runs in a fresh
// process, with the window, the bench tool and rg in turns (the window first
// in one round, last in the next). Start is clicked once the window has gone
// quiet after opening the folder, as the bench tool's run has nothing else
// going on either; the run's CPU time (all threads, and the window's own)
// stands beside the bench tool's.
//
// Usage: trawl-window-bench [--rounds N] FOLDER STRING
//   FOLDER's parent holds FOLDER; the bench tool is looked for beside this
//   program, rg on PATH. The window uses a temporary home and store.
//   trawl-window-bench --open-only FOLDER STRING: only the window opened on
//   FOLDER until its count is right, in this process (for perf record).
//   TRAWL_PERF_CONTROL=FIFO, with `perf record --delay=-1 --control=fifo:FIFO`
//   on `--one-round FOLDER STRING`, profiles the window's run alone.

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/application.h"
#include "ui/filelist.h"
#include "ui/fittinglabel.h"
#include "ui/folderlist.h"
#include "ui/mainwindow.h"
#include "ui/resultswindow.h"
#include "util/folderlisting.h"

namespace {

using trawl::MainWindow;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// CPU time of every thread of this process so far, those ended included.
double cpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double rssMiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
  return -1;
}

// The longest time the window's thread goes without running a 1 ms timer.
class StallMeter {
 public:
  StallMeter() {
    QObject::connect(&ticker_, &QTimer::timeout, [this] { longest_ = std::max(longest_, msSince(last_)), last_ = Clock::now(); });
    ticker_.start(1);
  }
  void reset() { longest_ = 0, last_ = Clock::now(); }
  double longest() { return std::max(longest_, msSince(last_)); }

 private:
  QTimer ticker_;
  Clock::time_point last_ = Clock::now();
  double longest_ = 0;
};

// Runs events until `done` holds; false after `limitMs`. The thread sleeps
// between events, as the program's own event loop does: a thread that polls
// would take a core from the workers of a run.
bool runUntil(const std::function<bool()>& done, int limitMs = 120000) {
  const auto start = Clock::now();
  QTimer limit;  // wakes the loop to see the limit through
  limit.start(100);
  while (!done()) {
    if (msSince(start) > limitMs) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

void idle(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Runs events until the process has used under 5 ms of CPU in each 100 ms
// for longer than the file list gathers changes: what the window does once
// a folder is open (adding its watch, then listing it again for what
// changed before the watch was there) is done. Gives when that quiet began;
// none after `limitMs`.
std::optional<Clock::time_point> settle(int limitMs = 30000) {
  const auto start = Clock::now();
  const int quietSpans = trawl::FileList::kSettleMs / 100 + 3;
  int quiet = 0;
  Clock::time_point quietSince = start;
  for (double before = cpuMs(); quiet < quietSpans;) {
    const auto spanStart = Clock::now();
    idle(100);
    const double now = cpuMs();
    quiet = now - before < 5 ? quiet + 1 : 0;
    if (quiet == 1) quietSince = spanStart;
    if (msSince(start) > limitMs) return std::nullopt;
    before = now;
  }
  return quietSince;
}

// Counted apart from the program's own listing, and without holding the names.
int textFilesIn(const QByteArray& folder) {
  DIR* dir = opendir(folder.constData());
  if (!dir) return -1;
  int count = 0;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name[0] == '.' || !trawl::isTextFileName(name)) continue;
    struct stat st;
    if (entry->d_type == DT_REG || (fstatat(dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode))) ++count;
  }
  closedir(dir);
  return count;
}

// With TRAWL_PERF_CONTROL naming the control FIFO of `perf record --delay=-1
// --control=fifo:FIFO`, the profile holds the run alone.
void perfControl(const char* command) {
  static const QByteArray fifo = qgetenv("TRAWL_PERF_CONTROL");
  if (fifo.isEmpty()) return;
  if (FILE* control = std::fopen(fifo.constData(), "w")) {
    std::fprintf(control, "%s\n", command);
    std::fclose(control);
  }
}

// A box would hold the round up: it is told and answered.
void answerBoxes() {
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      std::fprintf(stderr, "trawl-window-bench: box: %s\n", qPrintable(box->text()));
      box->accept();
    }
  });
  timer->start(50);
}

// One round of the window, in this process; prints "figure VALUE" lines.
// `openOnly` ends it once the count is right, for a profile of the opening.
int windowRound(int argc, char* argv[], const QByteArray& folder, const QString& needle, bool openOnly) {
  trawl::setApplicationNames();
  QApplication app(argc, argv);
  trawl::setUpApplication(app);
  const QByteArray parent = folder.left(folder.lastIndexOf('/'));

  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  answerBoxes();
  trawl::RunOptions options;
  options.logPath = QFile::encodeName(QDir::homePath()).toStdString() + "/trawlmrk.log";
  auto form = std::make_unique<MainWindow>(options);
  auto* count = form->findChild<trawl::FittingLabel*>(QLatin1String(MainWindow::ObjectName::fileCountLabel));
  auto* folders = form->findChild<trawl::FolderList*>(QLatin1String(MainWindow::ObjectName::folderList));
  const auto countIs = [&](int n) { return count->wholeText() == QString::number(n); };
  form->load(folder);
  form->show();
  form->repaint();
  std::printf("mapped_at_ns %lld\n", static_cast<long long>(nowNs()));
  const int expected = textFilesIn(folder);  // while the window lists it too
  if (!runUntil([&] { return countIs(expected); })) return 1;
  std::printf("count_at_ns %lld\n", static_cast<long long>(nowNs()));
  if (openOnly) return 0;
  // The bench tool's run has nothing else going on: nor has the window's.
  const std::optional<Clock::time_point> quiet = settle();
  if (!quiet) return 1;
  std::printf("quiet_at_ns %lld\n", static_cast<long long>(
                                         std::chrono::duration_cast<std::chrono::nanoseconds>(quiet->time_since_epoch()).count()));
  std::printf("idle_rss_mib %.1f\n", rssMiB());

  form->findChild<QLineEdit*>(QLatin1String(MainWindow::ObjectName::searchBox))->setText(needle);
  auto start = Clock::now();
  perfControl("enable");
  const double cpuAtStart = cpuMs(), threadCpuAtStart = threadCpuMs();
  form->findChild<QPushButton*>(QLatin1String(MainWindow::ObjectName::startButton))->click();
  if (!runUntil([&] { return form->resultsWindow() != nullptr; })) return 1;
  std::printf("start_to_results_ms %.1f\n", msSince(start));
  perfControl("disable");
  std::printf("run_cpu_ms %.1f\n", cpuMs() - cpuAtStart);
  std::printf("run_window_thread_cpu_ms %.1f\n", threadCpuMs() - threadCpuAtStart);
  form->resultsWindow()->close();
  idle(200);
  std::printf("after_run_rss_mib %.1f\n", rssMiB());

  // From here on: a 1 ms timer of its own would wake the thread of a run.
  StallMeter meter;
  start = Clock::now();
  const int inParent = textFilesIn(parent);
  QTimer::singleShot(0, folders, [&] { folders->setPath(parent); });
  if (!runUntil([&] { return folders->pathBytes() == parent && countIs(inParent); })) return 1;
  std::printf("leave_ms %.1f\n", msSince(start));
  idle(100);
  std::printf("leave_longest_wait_ms %.1f\n", meter.longest());
  std::printf("left_rss_mib %.1f\n", rssMiB());

  meter.reset();
  start = Clock::now();
  QTimer::singleShot(0, folders, [&] { folders->setPath(folder); });
  if (!runUntil([&] { return folders->pathBytes() == folder && countIs(expected); })) return 1;
  std::printf("switch_count_ms %.1f\n", msSince(start));
  idle(1500);  // and while the folder is followed from then on
  std::printf("switch_longest_wait_ms %.1f\n", meter.longest());

  start = Clock::now();
  form->close();
  form.reset();
  std::printf("close_ms %.1f\n", msSince(start));
  return 0;
}

double childrenCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Wall time; `cpu`, when given, gets the process's CPU time.
double timedRun(const QString& program, const QStringList& arguments, std::vector<double>* cpu = nullptr) {
  QProcess process;
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  const double cpuBefore = childrenCpuMs();
  const auto start = Clock::now();
  process.start(program, arguments);
  process.waitForFinished(-1);
  const double wall = msSince(start);
  if (cpu) cpu->push_back(childrenCpuMs() - cpuBefore);
  return wall;
}

QString range(std::vector<double> values, int precision = 0) {
  std::sort(values.begin(), values.end());
  if (values.empty()) return QStringLiteral("–");
  const QString low = QString::number(values.front(), 'f', precision);
  const QString high = QString::number(values.back(), 'f', precision);
  return low == high ? low : low + QStringLiteral("–") + high;
}

}  // namespace

int main(int argc, char* argv[]) {
  std::vector<std::string> args(argv + 1, argv + argc);
  int rounds = 3;
  bool oneRound = false;
  bool openOnly = false;
  while (!args.empty() && args.front().rfind("--", 0) == 0) {
    if (args.front() == "--one-round" || args.front() == "--open-only") {
      (args.front() == "--one-round" ? oneRound : openOnly) = true;
      args.erase(args.begin());
    } else if (args.front() == "--rounds" && args.size() > 1) {
      rounds = std::atoi(args[1].c_str());
      args.erase(args.begin(), args.begin() + 2);
    } else {
      break;
    }
  }
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: trawl-window-bench [--rounds N] FOLDER STRING\n");
    return 2;
  }
  const QByteArray folder = QByteArray::fromStdString(args[0]);
  if (oneRound || openOnly) return windowRound(argc, argv, folder, QString::fromStdString(args[1]), openOnly);

  QCoreApplication core(argc, argv);
  const QString self = QCoreApplication::applicationFilePath();
  const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/trawlmark-bench");
  const QString rg = QStandardPaths::findExecutable(QStringLiteral("rg"));
  const QString folderText = QString::fromStdString(args[0]);
  const QString needle = QString::fromStdString(args[1]);
  QTemporaryDir home;
  QDir(home.path()).mkpath(QStringLiteral("config"));
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The font cache stays the user's: a fresh one is built on first use.
  if (!environment.contains(QStringLiteral("XDG_CACHE_HOME")))
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), QDir::homePath() + QStringLiteral("/.cache"));
  environment.insert(QStringLiteral("HOME"), home.path());
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
  environment.insert(QStringLiteral("XDG_STATE_HOME"), home.path() + QStringLiteral("/state"));
  if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")) && !environment.contains(QStringLiteral("DISPLAY")))
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

  std::map<std::string, std::vector<double>> figures;
  std::vector<double> toolListing, toolRun, rgRun, toolListingCpu, toolRunCpu;
  // One window round, in a process of its own; false when it failed.
  const auto windowRun = [&] {
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const std::int64_t spawned = nowNs();
    child.start(self, {QStringLiteral("--one-round"), folderText, needle});
    child.waitForFinished(-1);
    if (child.exitCode() != 0) return false;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
      const QList<QByteArray> parts = line.split(' ');
      if (parts.size() != 2) continue;
      const std::string key = parts[0].toStdString();
      if (key.size() > 6 && key.compare(key.size() - 6, 6, "_at_ns") == 0)
        figures[key.substr(0, key.size() - 6) + "_ms"].push_back((parts[1].toLongLong() - spawned) / 1e6);
      else
        figures[key].push_back(parts[1].toDouble());
    }
    return true;
  };
  const auto listingRun = [&] {
    toolListing.push_back(timedRun(
        tool, {QStringLiteral("--stop-after-ms"), QStringLiteral("0"), folderText, needle}, &toolListingCpu));
  };
  const auto toolSearch = [&] { toolRun.push_back(timedRun(tool, {folderText, needle}, &toolRunCpu)); };
  const auto rgSearch = [&] {
    if (!rg.isEmpty())
      rgRun.push_back(timedRun(rg, {QStringLiteral("-i"), QStringLiteral("-l"), QStringLiteral("-F"),
                                    QStringLiteral("--glob"), QStringLiteral("*.txt"), QStringLiteral("--max-depth"),
                                    QStringLiteral("1"), needle, folderText}));
  };
  for (int round = 0; round < rounds; ++round) {
    // In turns, so that none is always the one after another.
    const bool windowFirst = round % 2 == 0;
    if (!windowFirst) rgSearch(), toolSearch(), listingRun();
    if (!windowRun()) {
      std::fprintf(stderr, "trawl-window-bench: round %d failed\n", round + 1);
      return 1;
    }
    if (windowFirst) listingRun(), toolSearch(), rgSearch();
  }

  const auto row = [&](const char* what, const std::string& key, const QString& beside = {}) {
    std::printf("%-48s %14s  %s\n", what, qPrintable(range(figures[key], key.find("rss") != std::string::npos)),
                qPrintable(beside));
  };
  std::printf("%d rounds, %s (%d text files)\n", rounds, args[0].c_str(), textFilesIn(folder));
  const QString listing = QStringLiteral("bench --stop-after-ms 0: ") + range(toolListing) + QStringLiteral(" ms");
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  // The bench tool's run less its own listing: what Start asks of the engine.
  const double engineRun = median(toolRun) - median(toolListing);
  // A machine whose speed drifts moves a round's three runs together: the
  // ratio within each round tells more than the ratio of the medians.
  std::vector<double> ratios;
  for (std::size_t i = 0; i < toolRun.size() && i < figures["start_to_results_ms"].size(); ++i)
    ratios.push_back(figures["start_to_results_ms"][i] / (toolRun[i] - toolListing[i]));
  const QString runs =
      QStringLiteral("bench: ") + range(toolRun) +
      QStringLiteral(" ms (%1 ms less its listing; window %2x, median of the rounds' own %3x), rg: ")
          .arg(engineRun, 0, 'f', 0)
          .arg(median(figures["start_to_results_ms"]) / engineRun, 0, 'f', 2)
          .arg(median(ratios), 0, 'f', 2) +
      range(rgRun) + QStringLiteral(" ms");
  row("window mapped (ms from spawn)", "mapped_ms", listing);
  row("count right (ms from spawn)", "count_ms", listing);
  row("window quiet (ms from spawn)", "quiet_ms");
  row("idle RSS (MiB)", "idle_rss_mib");
  row("Start -> results (ms)", "start_to_results_ms", runs);
  const QString cpu = QStringLiteral("bench: %1 ms less its listing's %2 ms")
                          .arg(median(toolRunCpu), 0, 'f', 0)
                          .arg(median(toolListingCpu), 0, 'f', 0);
  row("  CPU of the run, all threads (ms)", "run_cpu_ms", cpu);
  row("  of it the window's thread (ms)", "run_window_thread_cpu_ms");
  row("RSS after the run (MiB)", "after_run_rss_mib");
  row("leave for the parent (ms)", "leave_ms");
  row("  window thread's longest wait (ms)", "leave_longest_wait_ms");
  row("  RSS in the parent (MiB)", "left_rss_mib");
  row("switch back, count right (ms)", "switch_count_ms", listing);
  row("  window thread's longest wait (ms)", "switch_longest_wait_ms");
  row("close (ms)", "close_ms");
  return 0;
}
