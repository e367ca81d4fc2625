#include "ui/filelist.h"

#include <QFile>

#include "util/folderlisting.h"

namespace trawl {

FileList::FileList(QWidget* parent) : QListWidget(parent) {
  setEnabled(false);
  setFocusPolicy(Qt::NoFocus);
  setUniformItemSizes(true);
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMs);
  // Cheap: a look at a flag, only while a listing is out.
  poll_.setInterval(20);
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &FileList::folderTouched);
  connect(&settle_, &QTimer::timeout, this, &FileList::listAgain);
  connect(&poll_, &QTimer::timeout, this, &FileList::checkListing);
}

void FileList::setFolder(const QByteArray& folder) {
  settle_.stop();
  poll_.stop();
  touchedAgain_ = false;
  folder_ = folder;
  const PendingListing listing = PendingListing::start(&listTextFiles, folder.toStdString());
  if (listing.waitUnlessStalled(kFolderResponseLimit)) {
    show(listing.contents().names);
    // Only a folder that answered: adding a watch looks the path up.
    watch(listing.contents().error ? QByteArray() : folder);
    pending_ = {};
    return;
  }
  show({});
  watch({});
  pending_ = listing;
  poll_.start();
  QMetaObject::invokeMethod(this, [this, folder] { emit notResponding(folder); }, Qt::QueuedConnection);
}

void FileList::folderTouched() {
  if (pending_.valid())
    touchedAgain_ = true;
  else if (!settle_.isActive())
    settle_.start();
}

void FileList::listAgain() {
  pending_ = PendingListing::start(&listTextFiles, folder_.toStdString());
  poll_.start();
  checkListing();
}

void FileList::checkListing() {
  if (!pending_.finished()) return;
  poll_.stop();
  const FolderContents contents = pending_.contents();
  pending_ = {};
  if (watcher_.directories().isEmpty() && !contents.error) watch(folder_);  // it answered late
  if (show(contents.names)) emit entriesChanged();
  if (touchedAgain_) {
    touchedAgain_ = false;
    settle_.start();
  }
}

bool FileList::show(std::vector<std::string> names) {
  if (names == names_ && count() == static_cast<int>(names_.size())) return false;
  names_ = std::move(names);
  clear();
  for (const std::string& name : names_) addItem(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
  return true;
}

void FileList::watch(const QByteArray& folder) {
  if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
  if (!folder.isEmpty()) watcher_.addPath(QFile::decodeName(folder));
}

}  // namespace trawl
