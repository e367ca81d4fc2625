// Windows ends a program through its console (Ctrl+C, Ctrl+Break, closing
// the console) and through the session (log-off, shutdown), not through
// signals: each closes the window as a user's close does, so that the
// settings are saved and the log's entry is whole before the process goes.

#include <windows.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <atomic>

#include "ui/application.h"

namespace trawl {
namespace {

QPointer<QWidget> closing;
std::atomic<int> asked{0};
HANDLE closed = nullptr;  // set once the event loop has ended

void closeWindow() {
  if (!closing) return;
  // A second request does not wait for the first.
  if (asked.fetch_add(1) > 0) {
    QApplication::quit();
    return;
  }
  QTimer::singleShot(kCloseOnSignalWithin, closing, [] { QApplication::quit(); });
  closing->close();
}

// Runs on a thread of the system's own; the process ends when it returns
// from a close, log-off or shutdown event, so it waits for the window.
BOOL WINAPI onConsoleEvent(DWORD event) {
  QMetaObject::invokeMethod(qApp, closeWindow, Qt::QueuedConnection);
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
  WaitForSingleObject(closed, static_cast<DWORD>(kCloseOnSignalWithin.count()) + 1000);
  return TRUE;
}

class SessionEndFilter : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override {
    if (type != "windows_generic_MSG") return false;
    const auto* msg = static_cast<const MSG*>(message);
    if (msg->message == WM_QUERYENDSESSION) {
      *result = TRUE;  // the program never holds a log-off up
      return true;
    }
    if (msg->message != WM_ENDSESSION || !msg->wParam) return false;
    // The session ends when this returns: close now, in this call.
    closeWindow();
    QCoreApplication::processEvents();
    *result = 0;
    return true;
  }
};

}  // namespace

void closeOnTerminationSignals(QWidget& window) {
  closing = &window;
  closed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { SetEvent(closed); });
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
  qApp->installNativeEventFilter(new SessionEndFilter);
}

}  // namespace trawl
