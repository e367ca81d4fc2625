/*
 * Turns termination signals, read from a descriptor in the event loop, into an ordinary close of
 * the window with a timed quit behind it; a second signal quits at once.
 */
#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "ui/application.h"
#include "util/terminationsignals.h"

namespace trawl {

void closeOnTerminationSignals(QWidget& window) {
  std::error_code reason;
  const int fd = catchTerminationSignals(&reason);
  if (fd < 0) {
    std::fprintf(stderr, "trawlmark: termination signals cannot be caught: %s\n", reason.message().c_str());
    return;
  }
  auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, &window);
  QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window, fd, caught = 0]() mutable {
    while (takeTerminationSignal(fd) != 0) ++caught;
    if (caught > 1) {
      QApplication::quit();
      return;
    }
    // Started before close(), so the limit also runs while a close handler spins its own event
    // loop.
    QTimer::singleShot(kCloseOnSignalWithin, &window, [] { QApplication::quit(); });
    window.close();
  });
}

}  // namespace trawl
