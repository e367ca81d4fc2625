#include "ui/drivelist.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QStyle>
#include <cstdlib>
#include <memory>

namespace trawl {
namespace {

// A stalled network mount would freeze the window on every look at it.
bool isNetworkFileSystem(const QByteArray& type) {
  static const QByteArrayList kTypes = {"nfs", "nfs4", "cifs", "smbfs", "smb3", "ncpfs", "afs", "9p",
                                        "fuse.sshfs", "fuse.davfs2", "davfs", "ceph", "glusterfs"};
  return kTypes.contains(type);
}

// The real path, links resolved, so that a folder reached through a link is
// put on the volume that holds it; the path as given when that fails.
QByteArray resolved(const QByteArray& path) {
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.constData(), nullptr), &std::free);
  return real ? QByteArray(real.get()) : path;
}

bool holds(const QByteArray& root, const QByteArray& folder) {
  if (root == "/") return folder.startsWith('/');
  return folder == root || folder.startsWith(root + '/');
}

}  // namespace

DriveList::DriveList(QWidget* parent) : QComboBox(parent), source_(&DriveList::mountedVolumes) {
  connect(this, &QComboBox::activated, this, &DriveList::userPicked);
  reload();
  select(homeVolume());
}

QList<DriveList::Volume> DriveList::mountedVolumes() {
  QList<Volume> volumes;
  const auto add = [&](const QStorageInfo& info) {
    if (!info.isValid() || !QFileInfo(info.rootPath()).isDir()) return;
    for (const Volume& known : volumes)
      if (known.rootPath == info.rootPath()) return;
    volumes.append({info.rootPath(), info.isReady()});
  };
  for (const QStorageInfo& info : QStorageInfo::mountedVolumes())
    if (info.isReady() && !isNetworkFileSystem(info.fileSystemType())) add(info);
  // Offered whatever the system lists: a drive letter needs somewhere to go.
  add(QStorageInfo(QDir::homePath()));
  return volumes;
}

void DriveList::setVolumeSource(VolumeSource source) {
  source_ = std::move(source);
  reload();
}

QString DriveList::selectionText() const { return selected_; }

bool DriveList::setSelectionText(const QString& text) {
  static const QRegularExpression kDriveLetter(QStringLiteral("^[A-Za-z]:$"));
  reload();
  const QString root = kDriveLetter.match(text).hasMatch() ? homeVolume() : text;
  return select(root);
}

QByteArray DriveList::currentFolder() const {
  if (const auto found = currentFolders_.constFind(selected_); found != currentFolders_.constEnd())
    return *found;
  if (selected_ == homeVolume()) return QFile::encodeName(QDir::homePath());
  return QFile::encodeName(selected_);
}

void DriveList::folderOpened(const QByteArray& folder) {
  const QString root = volumeHolding(folder);
  if (root.isEmpty()) return;
  currentFolders_.insert(root, folder);
  if (root == selected_) return;
  selected_ = root;
  const QSignalBlocker quiet(this);
  setCurrentIndex(findText(root));
}

void DriveList::showPopup() {
  reload();
  QComboBox::showPopup();
}

void DriveList::reload() {
  volumes_ = source_();
  const QSignalBlocker quiet(this);
  clear();
  const QIcon icon = style()->standardIcon(QStyle::SP_DriveHDIcon);
  for (const Volume& volume : volumes_) addItem(icon, volume.rootPath);
  // A selected volume that went away stays shown until another is chosen.
  if (!selected_.isEmpty() && findText(selected_) < 0) addItem(icon, selected_);
  setCurrentIndex(findText(selected_));
}

void DriveList::userPicked(int index) {
  const QString root = itemText(index);
  if (root == selected_) return;
  reload();
  if (select(root)) return;
  {
    const QSignalBlocker quiet(this);
    setCurrentIndex(findText(selected_));
  }
  emit driveRefused(root);
}

bool DriveList::select(const QString& rootPath) {
  const auto volume = std::find_if(volumes_.cbegin(), volumes_.cend(),
                                   [&](const Volume& v) { return v.rootPath == rootPath; });
  if (volume == volumes_.cend() || !volume->ready) return false;
  if (rootPath == selected_) return true;
  selected_ = rootPath;
  {
    const QSignalBlocker quiet(this);
    setCurrentIndex(findText(rootPath));
  }
  emit selectionChanged();
  return true;
}

QString DriveList::volumeHolding(const QByteArray& folder) const {
  const QByteArray real = resolved(folder);
  QString best;
  qsizetype bestLength = -1;
  for (const Volume& volume : volumes_) {
    const QByteArray root = QFile::encodeName(volume.rootPath);
    if (root.size() > bestLength && holds(root, real)) {
      best = volume.rootPath;
      bestLength = root.size();
    }
  }
  return best;
}

QString DriveList::homeVolume() const {
  const QString root = volumeHolding(QFile::encodeName(QDir::homePath()));
  return root.isEmpty() && !volumes_.isEmpty() ? volumes_.front().rootPath : root;
}

}  // namespace trawl
