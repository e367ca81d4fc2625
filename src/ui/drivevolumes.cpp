#include "ui/drivevolumes.h"

#include <cstdlib>
#include <memory>

#include "ui/drivelist.h"

namespace trawl {

QByteArray resolvedFolder(const QByteArray& path) {
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.constData(), nullptr), &std::free);
  return real ? QByteArray(real.get()) : path;
}

std::string volumeHoldingFolder(const std::vector<std::string>& roots, const QByteArray& folder) {
  return volumeHolding(roots, folder.toStdString());
}

QList<DriveList::Volume> DriveList::mountedVolumes() { return volumesFrom(readMountTable()); }

}  // namespace trawl
