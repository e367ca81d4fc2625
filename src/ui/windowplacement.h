#pragma once
// Where a window goes on the screen and how it stacks, in twips (1/1440
// inch): 15 twips to a logical pixel. Sizes are outer ones, frame included;
// the screen is the whole screen the window is on, panels included.

#include <QRect>

class QWidget;

namespace trawl {

inline constexpr int kTwipsPerPixel = 15;

// Twips to logical pixels, a half pixel going away from zero.
int twipsToPixels(double twips);
QRect twipsRect(int left, int top, int width, int height);

// Centres the window on its screen, in one move.
void CenterForm(QWidget& form);
// Top edge to the top of the screen, then centred horizontally: two moves.
void PlaceTopCenter(QWidget& form);
// Keeps the window above every window that is not itself topmost: the
// toolkit's stay-on-top hint, which each platform's window manager is asked
// for in its own way. Does nothing to a widget that is not a window.
void MakeTopmost(QWidget& form);

// The outer size CenterForm and PlaceTopCenter go by, in pixels. A window
// manager tells a window's frame only once the window shows; until then the
// frame of another shown window of the program stands in for it.
QSize outerSize(const QWidget& form);

}  // namespace trawl
