#include "ui/filelist.h"

#include <unistd.h>

#include <QFile>

#include "ui/folderwatch.h"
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
  if (listing.waitUnlessStalled(folderResponseLimit())) {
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
  QStringList shown;
  shown.reserve(static_cast<qsizetype>(names_.size()));
  for (const std::string& name : names_)
    shown.append(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
  // One insertion for the lot: a row at a time told the view of each, which
  // on a folder of 100 000 files was most of the time the list took.
  clear();
  addItems(shown);
  return true;
}

FileList::~FileList() {
  if (watchedFd_ >= 0) ::close(watchedFd_);
}

void FileList::watch(const QByteArray& folder) {
  if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
  if (watchedFd_ >= 0) ::close(watchedFd_);
  watchedFd_ = -1;
  if (folder.isEmpty()) return;
  QString path = QFile::decodeName(folder);
  if (QFile::encodeName(path) != folder) {
    // The watcher takes paths as text, which a name that is not UTF-8 does
    // not survive; the folder's own descriptor names it instead.
    watchedFd_ = openFolderToWatch(folder.constData());
    if (watchedFd_ < 0) return;
    path = QStringLiteral("/proc/self/fd/%1").arg(watchedFd_);
  }
  watcher_.addPath(path);
}

}  // namespace trawl
