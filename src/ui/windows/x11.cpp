// The Windows counterpart of the window-manager hints: the results window is
// a tool window (no task-bar entry), and a close that Windows asks for
// (WM_CLOSE) reaches the handler before Qt sees it.

#include "ui/x11.h"

#include <windows.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace trawl::x11 {
namespace {

void makeToolWindow(QWidget& window) {
  const auto hwnd = reinterpret_cast<HWND>(window.winId());
  const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
  const LONG_PTR wanted = (style | WS_EX_TOOLWINDOW) & ~static_cast<LONG_PTR>(WS_EX_APPWINDOW);
  if (wanted != style) SetWindowLongPtrW(hwnd, GWL_EXSTYLE, wanted);
}

// Puts the style back whenever Qt makes the native window anew.
class ToolWindowKeeper : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WinIdChange || event->type() == QEvent::Show)
      makeToolWindow(*static_cast<QWidget*>(watched));
    return false;
  }
};

class CloseFilter : public QAbstractNativeEventFilter {
 public:
  std::function<bool(WId)> handler;
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (!handler || type != "windows_generic_MSG") return false;
    const auto* msg = static_cast<const MSG*>(message);
    return msg->message == WM_CLOSE && handler(reinterpret_cast<WId>(msg->hwnd));
  }
};

CloseFilter* closeFilter() {
  static CloseFilter* filter = [] {
    auto* made = new CloseFilter;
    QCoreApplication::instance()->installNativeEventFilter(made);
    return made;
  }();
  return filter;
}

}  // namespace

void skipTaskbar(QWidget& window) {
  window.installEventFilter(new ToolWindowKeeper(&window));
  makeToolWindow(window);
}

void setCloseRequestHandler(std::function<bool(WId)> handler) {
  if (!handler && !QCoreApplication::instance()) return;
  closeFilter()->handler = std::move(handler);
}

}  // namespace trawl::x11
