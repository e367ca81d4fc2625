#pragma once
// What the windows need from an X11 window manager that Qt does not ask for.
// On any other platform each call does nothing.

#include <QtGui/qwindowdefs.h>

#include <functional>

class QWidget;

namespace trawl::x11 {

// The window gets no task-bar entry: _NET_WM_STATE_SKIP_TASKBAR is put on
// the native window before each time it is mapped, and asked for again when
// the window manager rewrites the state without it.
void skipTaskbar(QWidget& window);

// Called with the native window when the window manager asks to close one of
// the program's windows (WM_DELETE_WINDOW), before Qt sees the request. A
// handler that returns true has taken it; otherwise Qt handles it as usual
// (and drops it while a modal box blocks the window). One handler at a time;
// an empty one removes it.
void setCloseRequestHandler(std::function<bool(WId)> handler);

}  // namespace trawl::x11
