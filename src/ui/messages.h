#pragma once
// Every text the program tells the user in a message box, and the box.

#include <QString>
#include <system_error>

#include "search/logqueue.h"

class QWidget;

namespace trawl::messages {

// The box's buttons and icon, by the classic style values.
enum class BoxStyle {
  Plain = 0,      // an OK button, no icon
  Critical = 16,  // an OK button and the critical icon
};

// A modal box; returns when the user has closed it, or at once when the
// parent's window is asked to close meanwhile, which it then does (see
// modalbox.h). An empty title gives the application's title.
void showBox(QWidget* parent, const QString& text, BoxStyle style, const QString& title = {});

// The box every error is told in: the critical style, titled "Error".
void showError(QWidget* parent, const QString& text);

// The log's place is where the program appends to it.
QString help(const QString& logPath);
QString emptySearchString();
QString paused();
QString cannotStart(std::error_code reason);
QString outOfMemory();
QString outOfDescriptors();
QString missingFile(const QString& path);
QString folderGone(const QString& folder);
QString unreadableFile(const QString& path, std::error_code reason);
QString logFailed(const QString& path, std::error_code reason);
QString logNotResponding(const QString& path);
QString folderNotOpened(const QString& path, std::error_code reason);
QString folderNotResponding(const QString& path);
QString driveNotReady(const QString& drive);
QString settingsNotSaved(const QString& reason);
QString settingsNotRead(const QString& reason);
QString settingsDamaged(const QString& reason);
// One line for the standard error at the program's end: what became of a
// log entry that was still pending when the window closed.
QString logEntryAtExit(LogFate fate, const QString& path, std::error_code reason);
QString fileNotOpened(const QString& path, const QString& reason);
QString folderNotShown(const QString& path, const QString& reason);
QString reportNotSaved(const QString& path, std::error_code reason);

}  // namespace trawl::messages
