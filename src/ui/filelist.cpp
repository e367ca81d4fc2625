#include "ui/filelist.h"

#include <atomic>
#include <string>
#include <utility>

#include "ui/folderwatch.h"
#include "util/detachedthread.h"

namespace trawl {
namespace {

// Adding a watch to a big folder looks its path up, which a stalled mount
// holds, and closing one may wait on the kernel's work for the folder: both
// run off the window thread; where no thread can be made, here.
void onItsOwnThread(std::function<void()> work) {
  if (startDetachedThread(work)) work();
}

}  // namespace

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
  // Rows are measured once, not each of a million, and laid out a batch
  // at a time between events.
  setUniformItemSizes(true);
  setLayoutMode(QListView::Batched);
  setBatchSize(50000);
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMs);
  // Cheap: a look at a flag, only while a listing is out.
  poll_.setInterval(20);
  connect(&settle_, &QTimer::timeout, this, &FileList::listAgain);
  connect(&poll_, &QTimer::timeout, this, &FileList::checkListing);
  watchCheck_.setInterval(20);
  connect(&watchCheck_, &QTimer::timeout, this, &FileList::checkWatch);
}

void FileList::setFolder(const QByteArray& folder, const PendingListing& listing) {
  settle_.stop();
  poll_.stop();
  touchedAgain_ = false;
  folder_ = folder;
  awaited_ = false;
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
  awaited_ = true;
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
  const bool changed = show(contents.entries.textFiles);
  if (!watch_ && !contents.error) watch(folder_);  // it answered late; after show(), which tells its size
  if (changed) emit entriesChanged();
  // One that failed does not list the folder; the folder list leaves it.
  if (std::exchange(awaited_, false) && !contents.error) emit listed();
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

FileList::~FileList() { watch({}); }

void FileList::watch(const QByteArray& folder) {
  watchCheck_.stop();
  watchAdded_.reset();
  watchNotifier_.reset();
  if (watch_) onItsOwnThread([old = std::move(watch_)]() mutable { old.reset(); });
  watch_.reset();
  if (folder.isEmpty()) return;
  std::shared_ptr<FolderWatch> instance = newFolderWatch();
  if (!instance) return;
  watch_ = instance;
  const std::string path = folder.toStdString();
  if (count() < static_cast<int>(kManyEntries)) {
    watchFolder(*instance, path.c_str());
    followChanges();
    return;
  }
  // What changed before the watch was in place is seen by listing the
  // folder again once it is.
  auto added = std::make_shared<std::atomic<bool>>(false);
  onItsOwnThread([instance, path, added] {
    watchFolder(*instance, path.c_str());
    added->store(true, std::memory_order_release);
  });
  watchAdded_ = std::move(added);
  watchCheck_.start();
}

void FileList::checkWatch() {
  if (!watchAdded_ || !watchAdded_->load(std::memory_order_acquire)) return;
  watchCheck_.stop();
  watchAdded_.reset();
  followChanges();
  folderTouched();
}

// Which change it was does not matter: the folder is listed anew.
void FileList::followChanges() { watchNotifier_ = folderChangeNotifier(watch_, [this] { folderTouched(); }); }

}  // namespace trawl
