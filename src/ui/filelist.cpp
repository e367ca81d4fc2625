#include "ui/filelist.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>

namespace trawl {

void FileNamesModel::setNames(std::shared_ptr<const FileNames> names) {
  // A reset costs the same for any number of rows; the old store goes
  // with the last run that holds it.
  beginResetModel();
  names_ = std::move(names);
  endResetModel();
}

int FileNamesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(names_->size());
}

QVariant FileNamesModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
  const std::string_view name = (*names_)[static_cast<std::size_t>(index.row())];
  return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

FileList::FileList(QWidget* parent) : QListView(parent), model_(this) {
  setModel(&model_);
  setEnabled(false);
  setFocusPolicy(Qt::NoFocus);
  // Rows are measured once, not each of a million.
  setUniformItemSizes(true);
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMs);
  // Cheap: a look at a flag, only while a listing is out.
  poll_.setInterval(20);
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &FileList::folderTouched);
  connect(&settle_, &QTimer::timeout, this, &FileList::listAgain);
  connect(&poll_, &QTimer::timeout, this, &FileList::checkListing);
}

void FileList::setFolder(const QByteArray& folder, const PendingListing& listing) {
  settle_.stop();
  poll_.stop();
  touchedAgain_ = false;
  folder_ = folder;
  if (listing.finished()) {
    show(listing.contents().entries.textFiles);
    // Only a folder that answered: adding a watch looks the path up.
    watch(listing.contents().error ? QByteArray() : folder);
    pending_ = {};
    return;
  }
  show(shareFileNames({}));
  watch({});
  pending_ = listing;
  poll_.start();
}

void FileList::folderTouched() {
  if (pending_.valid())
    touchedAgain_ = true;
  else if (!settle_.isActive())
    settle_.start();
}

void FileList::listAgain() {
  pending_ = PendingListing::start(&listFolder, folder_.toStdString());
  poll_.start();
  checkListing();
}

void FileList::checkListing() {
  if (!pending_.finished()) return;
  poll_.stop();
  const FolderContents contents = pending_.contents();
  pending_ = {};
  if (watcher_.directories().isEmpty() && !contents.error) watch(folder_);  // it answered late
  if (show(contents.entries.textFiles)) emit entriesChanged();
  emit listed();
  if (touchedAgain_) {
    touchedAgain_ = false;
    settle_.start();
  }
}

bool FileList::show(std::shared_ptr<const FileNames> names) {
  if (*names == *model_.names()) return false;
  model_.setNames(std::move(names));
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
    watchedFd_ = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (watchedFd_ < 0) return;
    path = QStringLiteral("/proc/self/fd/%1").arg(watchedFd_);
  }
  watcher_.addPath(path);
}

}  // namespace trawl
