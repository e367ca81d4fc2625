#pragma once
// The one call of the Windows window manager that the program makes, with its
// Windows signature and constants, carried out by the window toolkit.
//
// A handle is a widget's native window id (QWidget::winId()); only top-level
// windows of this program can be named. Coordinates and sizes are logical
// pixels, the size being the outer one, frame included, as on Windows.

#include <QtGui/qwindowdefs.h>

#include <cstdint>

namespace trawl {

using HWND = WId;
using UINT = unsigned int;
using BOOL = int;

inline constexpr HWND HWND_TOPMOST = static_cast<HWND>(-1);
inline constexpr HWND HWND_NOTOPMOST = static_cast<HWND>(-2);

inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;

// Sets or clears the window's stay-on-top hint (a window already shown stays
// shown), then moves and sizes it unless the flags say not to. Non-zero on
// success; zero when the handle names no top-level window of this program, or
// the insert-after handle is not one of the two above and SWP_NOZORDER is not
// given (stacking below a given window is left to the window manager here).
BOOL SetWindowPos(HWND hwnd, HWND hwndInsertAfter, int x, int y, int cx, int cy, UINT flags);

}  // namespace trawl
