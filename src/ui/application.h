#pragma once
// What the program sets on the application before its first window.

class QApplication;
class QIcon;

namespace trawl {

// Names (for the Pause box's title and the desktop), the icon, and stand-ins
// for the window fonts the layout was drawn with.
void setUpApplication(QApplication& app);

QIcon applicationIcon();

}  // namespace trawl
