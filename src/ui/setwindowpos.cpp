#include "ui/setwindowpos.h"

#include <QWidget>
#include <QWindow>

namespace trawl {
namespace {

void setStaysOnTop(QWidget& widget, bool on) {
  const Qt::WindowFlags flags = on ? widget.windowFlags() | Qt::WindowStaysOnTopHint
                                   : widget.windowFlags() & ~Qt::WindowStaysOnTopHint;
  if (flags == widget.windowFlags()) return;
  QWindow* window = widget.windowHandle();
  if (window && widget.isVisible()) {
    // QWidget::setWindowFlags would re-create the native window and hide a
    // shown one; the native window takes the new hint in place.
    widget.overrideWindowFlags(flags);
    window->setFlags(flags);
  } else {
    // An unmapped native window that changes its stacking hint is made anew
    // when it is shown, losing whatever was set on it meanwhile (on X11: the
    // task-bar hint). Released now, it is made with the hint when next needed.
    if (window) window->destroy();
    widget.setWindowFlags(flags);
  }
}

}  // namespace

BOOL SetWindowPos(HWND hwnd, HWND hwndInsertAfter, int x, int y, int cx, int cy, UINT flags) {
  QWidget* widget = QWidget::find(hwnd);
  if (!widget || !widget->isWindow()) return 0;

  if (!(flags & SWP_NOZORDER)) {
    if (hwndInsertAfter == HWND_TOPMOST)
      setStaysOnTop(*widget, true);
    else if (hwndInsertAfter == HWND_NOTOPMOST)
      setStaysOnTop(*widget, false);
    else
      return 0;
  }
  if (!(flags & SWP_NOMOVE)) widget->move(x, y);  // a window's pos() is its frame's corner
  if (!(flags & SWP_NOSIZE)) {
    const QSize frame = widget->frameGeometry().size() - widget->size();
    widget->resize(cx - frame.width(), cy - frame.height());
  }
  return 1;
}

}  // namespace trawl
