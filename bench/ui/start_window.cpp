// How long the window takes from a click on Start to the report shown, for a
// search string of each length given: the real main window, its folder given
// on the command line as the program takes it, the string typed into the
// search box, Start clicked, and the clock stopped once the results window
// holds the report and has painted. Each length is timed in turns with the
// others, so that a drift of the machine's speed falls on all of them.
//
// Usage: trawl-start-bench FOLDER [ROUNDS] [LENGTH...]   (defaults 5, 10 and 100000)
// Run with QT_QPA_PLATFORM=offscreen, or on a display (with an accessibility
// bus, for the events a screen reader is sent).

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <vector>

#include "ui/application.h"
#include "ui/mainwindow.h"
#include "ui/resultswindow.h"

namespace {

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Letters of both cases and no match in any folder: the run reads every file.
QString searchString(int length) {
  std::mt19937 random(static_cast<unsigned>(length));
  QString text(length, Qt::Uninitialized);
  for (QChar& c : text) c = QChar(u"qQzZjJxX"[random() % 8]);
  return text;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: trawl-start-bench FOLDER [ROUNDS] [LENGTH...]\n");
    return 2;
  }
  const QByteArray folder(argv[1]);
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  std::vector<int> lengths;
  for (int i = 3; i < argc; ++i) lengths.push_back(std::atoi(argv[i]));
  if (lengths.empty()) lengths = {10, 100000};
  trawl::setApplicationNames();
  QApplication app(argc, argv);
  trawl::setUpApplication(app);

  trawl::MainWindow form;
  form.load(folder);
  form.show();
  // No log: its append runs on a thread of its own and is not timed here.
  form.findChild<QCheckBox*>(QLatin1String(trawl::MainWindow::ObjectName::keepLogBox))->setChecked(false);
  auto* searchBox = form.findChild<QLineEdit*>(QLatin1String(trawl::MainWindow::ObjectName::searchBox));
  auto* start = form.findChild<QPushButton*>(QLatin1String(trawl::MainWindow::ObjectName::startButton));
  std::map<int, std::vector<double>> times;
  for (int round = 0; round <= rounds; ++round) {  // round 0 warms up
    for (const int length : lengths) {
      const QString text = searchString(length);
      searchBox->setText(text);
      QApplication::processEvents();
      if (trawl::ResultsWindow* shown = form.resultsWindow()) shown->reportView()->setReport({});
      QElapsedTimer timer;
      timer.start();
      start->click();
      trawl::ResultsWindow* results = nullptr;
      while (!(results = form.resultsWindow()) || results->reportView()->reportText().isEmpty())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
      results->repaint();
      form.repaint();
      QApplication::processEvents();
      if (round > 0) times[length].push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
  }
  std::printf("%s, medians of %d rounds in turns\n", folder.constData(), rounds);
  for (const int length : lengths)
    std::printf("string of %7d characters: Start to report %8.1f ms (%.1f to %.1f)\n", length, median(times[length]),
                *std::min_element(times[length].begin(), times[length].end()),
                *std::max_element(times[length].begin(), times[length].end()));
  return 0;
}
