#pragma once
// Modal boxes that never swallow a close of the window they block.
//
// Qt drops a close asked for by the window manager while a modal box blocks
// the window: the window gets no close event at all. A close asked for
// while a box runs here is caught before that (on X11, as the window
// manager's WM_DELETE_WINDOW), the box is dismissed, and the window is closed
// through its own close handling before the box's caller goes on. Any other
// window closed meanwhile closes alone.

#include <QtGui/qwindowdefs.h>

class QDialog;
class QWidget;

namespace trawl {

// Runs `box` modally. When a close of `window` is asked for meanwhile, the
// box is dismissed at once and `window` closed (its closeEvent runs) before
// this returns. Boxes may nest; each one the close dismisses closes `window`.
int execModal(QDialog& box, QWidget* window);

// A close of the window with this native id, as the window manager asks
// for it, while boxes run. True when a box was running over that window and
// is now dismissed, or when it is another window, which the boxes block, and
// it is now closed while the boxes stay.
bool closeAskedWhileBoxed(WId window);

}  // namespace trawl
