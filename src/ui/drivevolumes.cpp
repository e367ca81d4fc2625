#include "ui/drivevolumes.h"

#include <QRegularExpression>
#include <cstdlib>
#include <memory>

#include "ui/drivelist.h"

namespace trawl {

QByteArray resolvedFolder(const QByteArray& path) {
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.constData(), nullptr), &std::free);
  return real ? QByteArray(real.get()) : path;
}

// A volume is named by its root path. A drive letter stands for the home
// folder's volume, so that a store written where drives have letters still
// opens here.
QString driveText(const QString& rootPath) { return rootPath; }

QString volumeNamedBy(const QString& text, const QString& homeVolume) {
  static const QRegularExpression kDriveLetter(QStringLiteral("^[A-Za-z]:$"));
  return kDriveLetter.match(text).hasMatch() ? homeVolume : text;
}

std::string volumeHoldingFolder(const std::vector<std::string>& roots, const QByteArray& folder) {
  return volumeHolding(roots, folder.toStdString());
}

QList<DriveList::Volume> DriveList::mountedVolumes() { return volumesFrom(readMountTable()); }

}  // namespace trawl
