// How long a large report takes to appear in the results window, to scroll
// to its end and select it whole there, and, copied, to be ready for the
// first paste: the main window's own hand-over (showReport) on the platform
// the environment names (offscreen for figures that do not depend on a
// display), each step ending with the window painted. The first paste asks
// the copy for its text, as a pasting program asks for the clipboard's.
//
// Usage: trawl-report-bench [PATHS] [ROUNDS]   (defaults 100000 and 5)

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "search/report.h"
#include "ui/application.h"
#include "ui/mainwindow.h"
#include "ui/resultswindow.h"

namespace {

double millisecondsOf(QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char* argv[]) {
  const int paths = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  trawl::setApplicationNames();
  QApplication app(argc, argv);
  trawl::setUpApplication(app);

  // Paths as long as a folder's report would have them: about 30 bytes.
  std::vector<std::string> matches;
  matches.reserve(static_cast<std::size_t>(paths));
  for (int i = 0; i < paths; ++i) matches.push_back("/home/user/notes/report_" + std::to_string(i) + ".txt");
  const std::string report = trawl::buildReport("needle", matches, "12:00:00 pm");

  trawl::RunOptions options;
  options.logPath = "/dev/null";
  std::vector<double> shown, replaced, scrolled, selected, copied, firstPaste, secondPaste;
  int scrollRange = 0;
  qsizetype selectedLength = 0, pastedLength = 0;
  for (int round = 0; round < rounds; ++round) {
    trawl::MainWindow form(options);
    QElapsedTimer timer;
    timer.start();
    form.showReport(report);
    trawl::ResultsWindow* window = form.resultsWindow();
    window->repaint();
    shown.push_back(millisecondsOf(timer));

    timer.restart();
    form.showReport(report);
    window->repaint();
    replaced.push_back(millisecondsOf(timer));

    trawl::ReportView* view = window->reportView();
    timer.restart();
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    window->repaint();
    scrolled.push_back(millisecondsOf(timer));
    scrollRange = view->verticalScrollBar()->maximum();

    timer.restart();
    view->selectAll();
    window->repaint();
    selected.push_back(millisecondsOf(timer));
    selectedLength = view->textCursor().selectedText().size();

    timer.restart();
    view->copy();
    copied.push_back(millisecondsOf(timer));
    timer.restart();
    pastedLength = QApplication::clipboard()->mimeData()->text().size();
    firstPaste.push_back(millisecondsOf(timer));
    timer.restart();
    pastedLength = QApplication::clipboard()->mimeData()->text().size();
    secondPaste.push_back(millisecondsOf(timer));
    window->close();
    QApplication::processEvents();
  }
  std::printf("report of %d paths, %zu bytes; medians of %d rounds\n", paths, report.size(), rounds);
  std::printf("shown (first)  %8.1f ms\n", median(shown));
  std::printf("shown (again)  %8.1f ms\n", median(replaced));
  std::printf("scrolled to end%8.1f ms\n", median(scrolled));
  std::printf("select all     %8.1f ms\n", median(selected));
  std::printf("copied         %8.1f ms\n", median(copied));
  std::printf("first paste   %8.1f ms\n", median(firstPaste));
  std::printf("second paste  %8.1f ms\n", median(secondPaste));
  std::printf("copy to paste %8.1f ms\n", median(copied) + median(firstPaste));
  std::printf("(scroll range %d; %lld characters selected, %lld pasted)\n", scrollRange,
              static_cast<long long>(selectedLength), static_cast<long long>(pastedLength));
  return 0;
}
