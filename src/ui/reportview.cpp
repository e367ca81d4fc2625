#include "ui/reportview.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>
#include <chrono>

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
constexpr int kLinesPerParagraph = 64;

// How long the menu waits to learn whether a found file still exists.
constexpr std::chrono::milliseconds kExistenceLimit{500};

QString noProgram() {
  return QCoreApplication::translate("trawl::ReportView", "no program to open it was found");
}

void openWithDesktop(const QString& path, const std::function<void(QString)>& failed) {
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) failed(noProgram());
}

// Asks the file manager to show the file selected; when none answers, the
// desktop opens its folder.
void showWithFileManager(const QString& path, const std::function<void(QString)>& failed) {
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
  // A file manager started for the call may take a few seconds to answer.
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, 10000));
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [watcher, path, failed] {
    watcher->deleteLater();
    if (!watcher->isError()) return;
    const QString folder = QString::fromStdString(folderOf(path.toStdString()));
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
      failed(QCoreApplication::translate("trawl::ReportView", "no file manager answered (%1), and %2")
                 .arg(watcher->error().message(), noProgram()));
  });
}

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
  // Built apart and handed over whole, so that the box lays out nothing
  // while it fills: each CR LF becomes one separator.
  QString text(report.size(), Qt::Uninitialized);
  QChar* out = text.data();
  int lines = 1;
  for (qsizetype i = 0; i < report.size(); ++i) {
    const QChar c = report.at(i);
    if (c == QLatin1Char('\r') && i + 1 < report.size() && report.at(i + 1) == QLatin1Char('\n')) {
      *out++ = (lines++ % kLinesPerParagraph == 0) ? QChar(QChar::ParagraphSeparator) : kLineBreak;
      ++i;
    } else {
      *out++ = c;
    }
  }
  text.truncate(out - text.constData());
  auto* document = new QTextDocument(this);
  // The box's own kind of layout, which lays out a paragraph only when seen.
  document->setDocumentLayout(new QPlainTextDocumentLayout(document));
  document->setDefaultFont(font());
  document->setUndoRedoEnabled(false);
  QTextCursor(document).insertText(text);
  document->setUndoRedoEnabled(true);
  // The box deletes only the document it made itself; an earlier report's
  // goes once events run, after the new one is seen.
  QTextDocument* earlier = this->document()->parent() == this ? this->document() : nullptr;
  setDocument(document);
  if (earlier) earlier->deleteLater();
}

QString ReportView::reportText() const {
  // Paragraph and line separators both come out as "\n".
  QString text = toPlainText();
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return text;
}

QString ReportView::foundFileAt(const QTextCursor& at) const {
  // Of the report's lines only the paths are absolute, and each is a whole
  // line: the title and an empty line come before them, an empty line and
  // the time after.
  const QString line = lineAt(at);
  if (!line.startsWith(QLatin1Char('/'))) return {};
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
