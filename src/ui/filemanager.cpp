#include "ui/filemanager.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QStringList>
#include <QUrl>

#include "util/paths.h"

namespace trawl {
namespace {

QString noProgram() {
  return QCoreApplication::translate("trawl::ReportView", "no program to open it was found");
}

}  // namespace

void openWithDesktop(const QString& path, const std::function<void(QString)>& failed) {
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) failed(noProgram());
}

// A file manager that implements org.freedesktop.FileManager1 is asked; when
// none answers, the desktop opens the file's folder.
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

}  // namespace trawl
