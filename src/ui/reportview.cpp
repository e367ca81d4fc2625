#include "ui/reportview.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>
#include <chrono>

#include "ui/filemanager.h"
#include "ui/folderpath.h"
#include "ui/messages.h"
#include "util/detachedtask.h"
#include "util/paths.h"
#include "util/pendinglisting.h"
#include "util/replacefile.h"

namespace trawl {
namespace {

constexpr QChar kLineBreak = QChar::LineSeparator;

// Report lines per paragraph of the document. A paragraph costs the text box
// a few microseconds to insert, whatever its length, and is laid out only when
// seen: 100 000 paths as 100 000 paragraphs take about 300 ms to set, as
// paragraphs of 64 lines about 20 ms. The lines of a paragraph are separated by
// line separators, which the box shows, moves over and copies as line breaks.
// The title line is a paragraph of its own: a document of one paragraph is
// laid out as soon as it is filled, before the box has given it its width,
// which for a title of a long search string costs as much as the layout seen.
constexpr int kLinesPerParagraph = 64;

// The document takes these for the start and end of a frame, and a name
// that holds one would be shown as two lines; it shows this in their place.
// What is copied, saved and read out is the report's own character.
constexpr QChar kShownForFrameMark = QChar::ReplacementCharacter;
bool isFrameMark(QChar c) { return c.unicode() == 0xfdd0 || c.unicode() == 0xfdd1; }

// A line longer than the box is wrapped, at a space where it has one and
// else, for a word longer than the line, anywhere. Qt looks for the end of a
// word afresh for each line it wraps the word over, so a word of n characters
// costs it time in n²: a search string of 100 000 letters takes the title's
// layout 650 ms. A report with a word longer than this (only a search string
// can be) is wrapped anywhere, which costs time in n.
constexpr qsizetype kLongestWordWrappedAtItsEnd = 10000;

// How long the menu waits to learn whether a found file still exists.
constexpr std::chrono::milliseconds kExistenceLimit{500};


QString chooseFile(QWidget* parent) {
  return QFileDialog::getSaveFileName(parent, QCoreApplication::translate("trawl::ReportView", "Save Report As"),
                                      QDir::home().filePath(QStringLiteral("Trawlmark Results.txt")),
                                      QCoreApplication::translate("trawl::ReportView",
                                                                  "Text files (*.txt);;All files (*)"));
}

// The report's line that `at` is on: a paragraph holds several.
QString lineAt(const QTextCursor& at) {
  const QString text = at.block().text();
  int start = at.positionInBlock();
  int end = start;
  while (start > 0 && text.at(start - 1) != kLineBreak) --start;
  while (end < text.size() && text.at(end) != kLineBreak) ++end;
  return text.mid(start, end - start);
}

// A regular file, or a link to one, is there.
bool isFile(const QString& path) { return QFileInfo(path).isFile(); }

bool stillExists(const QString& path) {
  // A stalled mount holds a thread of its own, not the window.
  const auto task = DetachedTask<bool>::start([path] { return isFile(path); });
  if (!task.valid() || task.startError()) return isFile(path);
  return task.waitFor(kExistenceLimit) && task.result();
}

}  // namespace

ReportView::Desktop ReportView::systemDesktop() { return {openWithDesktop, showWithFileManager, chooseFile}; }

ReportView::ReportView(QWidget* parent) : QPlainTextEdit(parent), desktop_(systemDesktop()) {}

void ReportView::setReport(const QString& report) {
  report_ = report;
  lineStarts_.assign(1, 0);
  // Built apart and handed over whole, so that the box lays out nothing
  // while it fills: each CR LF becomes one separator.
  QString text(report.size(), Qt::Uninitialized);
  QChar* out = text.data();
  const QChar* in = report.constData();
  qsizetype longestLine = 0;
  for (qsizetype from = 0, lineStart = 0;;) {
    const qsizetype cr = report.indexOf(u'\r', from);
    const qsizetype end = cr < 0 ? report.size() : cr;
    out = std::copy(in + from, in + end, out);
    if (cr < 0 || cr + 1 == report.size() || in[cr + 1] != u'\n') {
      if (cr < 0) {
        longestLine = std::max(longestLine, end - lineStart);
        break;
      }
      *out++ = in[cr];  // a carriage return of its own is no line break
      from = cr + 1;
      continue;
    }
    longestLine = std::max(longestLine, cr - lineStart);
    const std::size_t line = lineStarts_.size();
    *out++ = (line == 1 || line % kLinesPerParagraph == 0) ? QChar(QChar::ParagraphSeparator) : kLineBreak;
    lineStarts_.push_back(lineStart = from = cr + 2);
  }
  text.truncate(out - text.constData());
  if (text.contains(QChar(0xfdd0)) || text.contains(QChar(0xfdd1)))
    std::replace_if(text.begin(), text.end(), isFrameMark, kShownForFrameMark);
  qsizetype longestWord = 0;
  if (longestLine > kLongestWordWrappedAtItsEnd)
    for (qsizetype at = 0; at < text.size();) {
      const qsizetype end = std::find_if(text.cbegin() + at, text.cend(), [](QChar c) {
                              return c == u' ' || c == kLineBreak || c == QChar::ParagraphSeparator;
                            }) - text.cbegin();
      longestWord = std::max(longestWord, end - at);
      at = end + 1;
    }
  auto* document = new QTextDocument(this);
  // The box's own kind of layout, which lays out a paragraph only when seen.
  document->setDocumentLayout(new QPlainTextDocumentLayout(document));
  document->setDefaultFont(font());

  document->setUndoRedoEnabled(false);
  QTextCursor(document).insertText(text);
  document->setUndoRedoEnabled(true);
  reportDocument_ = document;
  reportRevision_ = document->revision();
  // The box deletes only the document it made itself; an earlier report's
  // goes once events run, after the new one is seen.
  QTextDocument* earlier = this->document()->parent() == this ? this->document() : nullptr;
  // The box gives the document it is handed its own way of wrapping. That
  // is changed over a document of no text: the one shown would be laid out
  // again, at the cost of the way it leaves.
  const QTextOption::WrapMode wrap =
      longestWord > kLongestWordWrappedAtItsEnd ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
  if (wordWrapMode() == wrap) {
    setDocument(document);
  } else {
    QTextDocument blank;
    blank.setDocumentLayout(new QPlainTextDocumentLayout(&blank));
    setDocument(&blank);
    setWordWrapMode(wrap);
    setDocument(document);
  }
  if (earlier) earlier->deleteLater();
}

bool ReportView::unchanged() const { return document() == reportDocument_ && document()->revision() == reportRevision_; }

QString ReportView::reportText() const {
  if (unchanged()) return report_;
  QString text = lineFeedText();
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return text;
}

QString ReportView::lineFeedText() const {
  const int revision = document()->revision();
  if (lineFeedDocument_ == document() && lineFeedRevision_ == revision) return lineFeedText_;
  if (unchanged()) {
    lineFeedText_ = QString(report_.size(), Qt::Uninitialized);
    QChar* out = lineFeedText_.data();
    const QChar* in = report_.constData();
    for (qsizetype i = 0; i < report_.size(); ++i)
      if (in[i] != u'\r' || i + 1 == report_.size() || in[i + 1] != u'\n') *out++ = in[i];
    lineFeedText_.truncate(out - lineFeedText_.constData());
  } else {
    // The blocks' own characters: toPlainText() would turn no-break spaces
    // into spaces.
    lineFeedText_.clear();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
      if (block != document()->begin()) lineFeedText_ += QLatin1Char('\n');
      lineFeedText_ += block.text();
    }
    lineFeedText_.replace(kLineBreak, QLatin1Char('\n'));
  }
  lineFeedDocument_ = document();
  lineFeedRevision_ = revision;
  return lineFeedText_;
}

QString ReportView::reportLineAt(int at) const {
  // The last line that starts at or before `at`.
  std::size_t line = 0;
  for (std::size_t after = lineStarts_.size(); after - line > 1;) {
    const std::size_t middle = line + (after - line) / 2;
    (lineStarts_[middle] - static_cast<qsizetype>(middle) <= at ? line : after) = middle;
  }
  const qsizetype start = lineStarts_[line];
  const qsizetype end = line + 1 == lineStarts_.size() ? report_.size() : lineStarts_[line + 1] - 2;
  return report_.mid(start, end - start);
}

QMimeData* ReportView::createMimeDataFromSelection() const {
  const QTextCursor cursor = textCursor();
  auto* data = new QMimeData;
  data->setText(lineFeedText().mid(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()));
  return data;
}

QString ReportView::foundFileAt(const QTextCursor& at) const {
  // Of the report's lines only the paths are absolute (from the root, on
  // Windows from a drive), and each is a whole line: the title and an empty
  // line come before them, an empty line and the time after.
  const QString line = unchanged() ? reportLineAt(at.position()) : lineAt(at);
  if (!isAbsoluteFolder(QFile::encodeName(line))) return {};
  if (!report_.contains(QStringLiteral("\r\n") + line + QStringLiteral("\r\n"))) return {};
  return stillExists(line) ? line : QString();
}

QMenu* ReportView::menuForLine(const QTextCursor& at) {
  QMenu* menu = createStandardContextMenu();
  const QString path = foundFileAt(at);
  const auto add = [&](const char* name, const QString& text, auto act) {
    QAction* action = menu->addAction(text, this, act);
    action->setObjectName(QLatin1String(name));
    return action;
  };
  menu->addSeparator();
  // A failure may be told after the window has gone (the file manager has
  // seconds to answer); then it goes untold.
  const auto tell = [view = QPointer<ReportView>(this)](QString (*text)(const QString&, const QString&),
                                                        const QString& path) {
    return [view, text, path](const QString& reason) {
      if (view) view->failed(text(path, reason));
    };
  };
  add(ActionName::openFile, tr("Open File"), [this, path, tell] {
    desktop_.openFile(path, tell(messages::fileNotOpened, path));
  })->setEnabled(!path.isEmpty());
  add(ActionName::openContainingFolder, tr("Open Containing Folder"), [this, path, tell] {
    desktop_.showInFolder(path, tell(messages::folderNotShown, path));
  })->setEnabled(!path.isEmpty());
  menu->addSeparator();
  add(ActionName::saveReportAs, tr("Save Report As…"), [this] { saveReportAs(); });
  return menu;
}

void ReportView::contextMenuEvent(QContextMenuEvent* event) {
  const bool fromKeyboard = event->reason() == QContextMenuEvent::Keyboard;
  QMenu* menu = menuForLine(fromKeyboard ? textCursor() : cursorForPosition(event->pos()));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(fromKeyboard ? viewport()->mapToGlobal(cursorRect().bottomLeft()) : event->globalPos());
}

void ReportView::saveReportAs() {
  const QString file = desktop_.chooseSaveFile(this);
  if (file.isEmpty()) return;
  const std::string target = QFile::encodeName(file).toStdString();
  const QByteArray utf8 = reportText().toUtf8();
  const std::string text(utf8.constData(), static_cast<std::size_t>(utf8.size()));
  // Written on a thread of its own, so that a stalled disk holds that one;
  // should it finish later, the file is whole or not there, never half.
  const auto task = DetachedTask<std::error_code>::start([target, text] { return replaceFile(target, text); });
  std::error_code error;
  if (!task.valid() || task.startError()) {
    error = replaceFile(target, text);
  } else if (!task.waitFor(folderResponseLimit())) {
    failed(messages::folderNotResponding(QString::fromStdString(folderOf(target))));
    return;
  } else {
    error = task.result();
  }
  if (error) failed(messages::reportNotSaved(file, error));
}

void ReportView::failed(const QString& text) { messages::showError(this, text); }

}  // namespace trawl
