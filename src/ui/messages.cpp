/*
 * Builds the texts the program shows its user and runs the modal box that shows them. The text
 * functions only return a string, so a caller picks a text and hands it to showBox or showError,
 * or, for logEntryAtExit, prints it. Each text is looked up when asked for, under the context
 * "trawl::messages" and by its English wording, so a changed wording no longer finds its old
 * translation.
 */
#include "ui/messages.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>

#include "ui/modalbox.h"

namespace trawl::messages {
namespace {

// The system's own wording of the error; it does not pass through this program's translations.
QString reasonText(std::error_code reason) { return QString::fromStdString(reason.message()); }

}  // namespace

// Blocks in a nested event loop until the box is closed, so other events of the program run before
// this returns. The application's title is read at each call.
void showBox(QWidget* parent, const QString& text, BoxStyle style, const QString& title) {
  QMessageBox box(style == BoxStyle::Critical ? QMessageBox::Critical : QMessageBox::NoIcon,
                  title.isEmpty() ? QApplication::applicationDisplayName() : title, text, QMessageBox::Ok,
                  parent);
  box.setTextFormat(Qt::PlainText);  // paths and reasons are never markup
  // The top-level window, not the parent itself, which may be a child such as the report view: a
  // close request names the top-level window's native id, and execModal compares against that. The
  // window may already have been closed when this returns.
  execModal(box, parent ? parent->window() : nullptr);
}

void showError(QWidget* parent, const QString& text) {
  showBox(parent, text, BoxStyle::Critical, QCoreApplication::translate("trawl::messages", "Error"));
}

QString help(const QString& logPath) {
  // The English text is kept word for word as it stands, "sting" and all;
  // its translations are translations of it.
  //: %1 is the log file's path.
  return QCoreApplication::translate(
             "trawl::messages",
             "The general purpose for this program, is to search an entire list of text files (.TXT), in one "
             "directory, for a certain sting of text. You can keep log files (%1), and you can pause the actions "
             "of the process. Remember, that it could take a long time to search through many different text "
             "files, especially large ones, and you may want to turn on the log, for bigger jobs.")
      .arg(logPath);
}

QString emptySearchString() {
  return QCoreApplication::translate("trawl::messages", "You must first enter a text string to search for.");
}

// Names the one button showBox puts in the box; the two must change together.
QString paused() { return QCoreApplication::translate("trawl::messages", "Click \"OK\" to unpause."); }

QString cannotStart(std::error_code reason) {
  return QCoreApplication::translate("trawl::messages", "Cannot start the search: %1").arg(reasonText(reason));
}

QString outOfMemory() {
  return QCoreApplication::translate("trawl::messages", "Out of memory: the search was stopped.");
}

QString outOfDescriptors() {
  return QCoreApplication::translate("trawl::messages",
                                     "The program has run out of file descriptors: the search was stopped.");
}

QString missingFile(const QString& path) {
  return QCoreApplication::translate("trawl::messages", "Cannot find required file: %1").arg(path);
}

QString folderGone(const QString& folder) {
  return QCoreApplication::translate(
      "trawl::messages", "Cannot find the folder: %1 (it was moved or removed during the search)")
      .arg(folder);
}

// Both values go into one arg() call, which fills the places in a single pass. With chained calls,
// a path such as /tmp/a%2.txt would have its own %2 replaced by the reason.
QString unreadableFile(const QString& path, std::error_code reason) {
  return QCoreApplication::translate("trawl::messages", "Cannot read file: %1 (%2)").arg(path, reasonText(reason));
}

QString logFailed(const QString& path, std::error_code reason) {
  return QCoreApplication::translate("trawl::messages", "Cannot write to log file: %1 (%2)")
      .arg(path, reasonText(reason));
}

QString logNotResponding(const QString& path) {
  return QCoreApplication::translate("trawl::messages", "The log is not responding: %1").arg(path);
}

QString folderNotOpened(const QString& path, std::error_code reason) {
  return QCoreApplication::translate("trawl::messages", "Cannot open folder: %1 (%2)").arg(path, reasonText(reason));
}

// For a wait that ran out, as when saving a report exceeds its limit: no error code has come back,
// so none is told.
QString folderNotResponding(const QString& path) {
  return QCoreApplication::translate("trawl::messages", "Folder not responding: %1").arg(path);
}

QString driveNotReady(const QString& drive) {
  return QCoreApplication::translate("trawl::messages", "Drive not ready: %1").arg(drive);
}

QString settingsNotSaved(const QString& reason) {
  return QCoreApplication::translate("trawl::messages", "Cannot save the settings: %1").arg(reason);
}

// Promises the defaults, so it fits only when nothing could be read; settingsDamaged is for a
// partial read.
QString settingsNotRead(const QString& reason) {
  return QCoreApplication::translate("trawl::messages", "Cannot read the settings: %1; the defaults are used")
      .arg(reason);
}

QString settingsDamaged(const QString& reason) {
  return QCoreApplication::translate("trawl::messages",
                                     "Cannot read all the settings: %1; what can still be read is used, and the "
                                     "file is mended when the settings are saved")
      .arg(reason);
}

// Only Failed uses the reason. The switch has no default, so a compiler can warn when a new
// LogFate lacks a case.
QString logEntryAtExit(LogFate fate, const QString& path, std::error_code reason) {
  switch (fate) {
    case LogFate::Written:
      return QCoreApplication::translate("trawl::messages", "the log entry pending at the end was written: %1")
          .arg(path);
    case LogFate::Failed:
      return QCoreApplication::translate(
          "trawl::messages", "the log entry pending at the end could not be written: %1 (%2)")
          .arg(path, reasonText(reason));
    case LogFate::CutBack:
      return QCoreApplication::translate(
          "trawl::messages", "the log entry pending at the end was cut back, so the log holds only whole entries: %1")
          .arg(path);
    case LogFate::Queued:
    // An entry still queued at the end is told the same way as one not written.
    case LogFate::NotWritten:
      return QCoreApplication::translate("trawl::messages", "the log entry queued at the end was not written: %1")
          .arg(path);
    case LogFate::Writing:
      // Leaves the switch for the text below, since the outcome of an append still under way is
      // unknown.
      break;
  }
  return QCoreApplication::translate(
      "trawl::messages", "the log did not answer at the end; its next append cuts back what this one left: %1")
      .arg(path);
}

// Takes the reason as ready text, unlike the functions given an error code. The report view passes
// this and folderNotShown as pointers of one function type, so their signatures must stay alike.
QString fileNotOpened(const QString& path, const QString& reason) {
  return QCoreApplication::translate("trawl::messages", "Cannot open file: %1 (%2)").arg(path, reason);
}

QString folderNotShown(const QString& path, const QString& reason) {
  return QCoreApplication::translate("trawl::messages", "Cannot open the folder of file: %1 (%2)").arg(path, reason);
}

// Names the chosen file; when the same save times out, folderNotResponding names its folder
// instead.
QString reportNotSaved(const QString& path, std::error_code reason) {
  return QCoreApplication::translate("trawl::messages", "Cannot save the report to: %1 (%2)")
      .arg(path, reasonText(reason));
}

}  // namespace trawl::messages
