/*
 * Keeps a combo box of volumes in step with a source that is read anew at each reload. The
 * selected root path, not the box's current index, is the record of the choice: reload() rebuilds
 * the rows around it, and picks and stored texts change it through select(), which announces the
 * change. folderOpened() changes it silently and remembers a folder for each root, which
 * currentFolder() later gives back.
 */
#include "ui/drivelist.h"

#include <QDir>
#include <QFile>
#include <QSignalBlocker>
#include <QStyle>
#include <cstdlib>
#include <memory>

#include "ui/drivevolumes.h"

namespace trawl {
namespace {

std::vector<std::string> rootsOf(const QList<DriveList::Volume>& volumes) {
  std::vector<std::string> roots;
  for (const DriveList::Volume& volume : volumes) roots.push_back(QFile::encodeName(volume.rootPath).toStdString());
  return roots;
}

}  // namespace

// The source must be set before reload(), and the rows read before select(), which accepts only
// roots found in volumes_.
DriveList::DriveList(QWidget* parent) : QComboBox(parent), source_(&DriveList::mountedVolumes) {
  connect(this, &QComboBox::activated, this, &DriveList::userPicked);
  reload();
  select(homeVolume());
}

QList<DriveList::Volume> DriveList::volumesFrom(const std::vector<MountEntry>& table) {
  QString user = qEnvironmentVariable("USER");
  if (user.isEmpty()) user = qEnvironmentVariable("LOGNAME");
  const VolumeRules rules = {QFile::encodeName(QDir::homePath()).toStdString(), QFile::encodeName(user).toStdString()};
  QList<Volume> volumes;
  for (const std::string& root : offeredVolumes(table, rules))
    volumes.append({QFile::decodeName(QByteArray::fromStdString(root)), true});
  return volumes;
}

void DriveList::setVolumeSource(VolumeSource source) {
  source_ = std::move(source);
  reload();
}

QString DriveList::selectionText() const { return driveText(selected_); }

bool DriveList::setSelectionText(const QString& text) {
  reload();
  return select(volumeNamedBy(text, homeVolume()));
}

QByteArray DriveList::currentFolder() const {
  if (const auto found = currentFolders_.constFind(selected_); found != currentFolders_.constEnd())
    return *found;
  if (selected_ == homeVolume()) return QFile::encodeName(QDir::homePath());
  return QFile::encodeName(selected_);
}

// The link-free path decides the volume, but the folder is remembered as given. With roots "/" and
// "/home", a link "/data" to "/home/x" is stored as "/data" under "/home".
void DriveList::folderOpened(const QByteArray& folder) {
  const QString root = volumeHolding(resolvedFolder(folder));
  if (root.isEmpty()) return;
  currentFolders_.insert(root, folder);
  if (root == selected_) return;
  selected_ = root;
  const QSignalBlocker quiet(this);
  setCurrentIndex(findData(root));
}

void DriveList::showPopup() {
  reload();
  QComboBox::showPopup();
}

void DriveList::reload() {
  volumes_ = source_();
  // Clearing and refilling move the current index, which would otherwise reach listeners as a
  // change.
  const QSignalBlocker quiet(this);
  clear();
  const QIcon icon = style()->standardIcon(QStyle::SP_DriveHDIcon);
  for (const Volume& volume : volumes_) addItem(icon, driveText(volume.rootPath), volume.rootPath);
  // A selected volume that went away stays shown until another is chosen.
  if (!selected_.isEmpty() && findData(selected_) < 0) addItem(icon, driveText(selected_), selected_);
  setCurrentIndex(findData(selected_));
}

void DriveList::userPicked(int index) {
  // Read the root before reload(), which replaces the rows that index refers to.
  const QString root = itemData(index).toString();
  if (root == selected_) return;
  reload();
  if (select(root)) return;
  {
    const QSignalBlocker quiet(this);
    setCurrentIndex(findData(selected_));
  }
  emit driveRefused(driveText(root));
}

// Readiness is tested before equality, so even the selected root gives false once it has left
// volumes_. Selecting it again while it is ready gives true without a signal.
bool DriveList::select(const QString& rootPath) {
  const auto volume = std::find_if(volumes_.cbegin(), volumes_.cend(),
                                   [&](const Volume& v) { return v.rootPath == rootPath; });
  if (volume == volumes_.cend() || !volume->ready) return false;
  if (rootPath == selected_) return true;
  selected_ = rootPath;
  {
    const QSignalBlocker quiet(this);
    // A volume that went away was shown only while it stayed selected.
    if (count() > volumes_.size()) removeItem(count() - 1);
    setCurrentIndex(findData(rootPath));
  }
  // Emitted outside the block above, since the blocker would silence this signal too.
  emit selectionChanged();
  return true;
}

QString DriveList::volumeHolding(const QByteArray& folder) const {
  return QFile::decodeName(QByteArray::fromStdString(volumeHoldingFolder(rootsOf(volumes_), folder)));
}

QString DriveList::homeVolume() const {
  // By the path's text: resolving it would touch the home folder's file
  // system, which may be the one that stalls.
  const QString root = volumeHolding(QFile::encodeName(QDir::homePath()));
  // When no root holds the home folder, the first volume stands in; with no volumes the result is
  // empty.
  return root.isEmpty() && !volumes_.isEmpty() ? volumes_.front().rootPath : root;
}

}  // namespace trawl
