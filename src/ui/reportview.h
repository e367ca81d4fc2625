#pragma once
// The results window's text box: the report, editable, with a context menu
// that adds to the standard edit actions "Open File" and "Open Containing
// Folder" for the found file on the line under the pointer (or the caret,
// from the keyboard), and "Save Report As…".

#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QMenu;

namespace trawl {

class ReportView : public QPlainTextEdit {
  Q_OBJECT

 public:
  // Object names of the added actions, for tests and tools.
  struct ActionName {
    static constexpr char openFile[] = "openFile";
    static constexpr char openContainingFolder[] = "openContainingFolder";
    static constexpr char saveReportAs[] = "saveReportAs";
  };

  // What the actions ask of the desktop. Each reports a failure as the
  // reason's text through `failed`, at once or later; the defaults ask the
  // desktop itself.
  struct Desktop {
    // The file in the desktop's default application.
    std::function<void(const QString& path, std::function<void(QString)> failed)> openFile;
    // The file manager showing the file selected, else its folder.
    std::function<void(const QString& path, std::function<void(QString)> failed)> showInFolder;
    // The file to save the report in; empty when the user cancels.
    std::function<QString(QWidget* parent)> chooseSaveFile;
  };
  static Desktop systemDesktop();

  explicit ReportView(QWidget* parent = nullptr);

  // Replaces the whole text with `report` (lines ending in CR LF), shown
  // from its first line. Its lines of paths are what the menu can open.
  void setReport(const QString& report);

  // The text as shown, with the report's line breaks (CR LF): until the user
  // changes it, exactly the report as it was set, every character as built.
  QString reportText() const;

  // The text with "\n" line ends, one character for each position of the
  // box's document: what a screen reader reads and what is copied.
  QString lineFeedText() const;

  // The context menu for the line that `at` is on; the caller owns it.
  QMenu* menuForLine(const QTextCursor& at);

  void setDesktop(Desktop desktop) { desktop_ = std::move(desktop); }

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  // The selection's characters as the report has them, as plain text only:
  // no HTML or ODF made of the whole report for the first paste.
  QMimeData* createMimeDataFromSelection() const override;

 private:
  // Whether the box still holds the report as it was set.
  bool unchanged() const;
  // The report's line that position `at` of the box is on.
  QString reportLineAt(int at) const;
  // The path of the found file on `at`'s line, when it still exists.
  QString foundFileAt(const QTextCursor& at) const;
  void saveReportAs();
  void failed(const QString& text);

  QString report_;  // as built, for what its lines are
  // Where each of the report's lines starts in `report_`; line k starts at
  // position lineStarts_[k] - k of the box, where each CR LF is one break.
  std::vector<qsizetype> lineStarts_;
  QPointer<QTextDocument> reportDocument_;  // the box's document as set, and its revision then
  int reportRevision_ = -1;
  mutable QString lineFeedText_;  // of lineFeedDocument_ at lineFeedRevision_
  mutable QPointer<const QTextDocument> lineFeedDocument_;
  mutable int lineFeedRevision_ = -1;
  Desktop desktop_;
};

}  // namespace trawl
