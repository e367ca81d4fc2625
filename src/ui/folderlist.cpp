#include "ui/folderlist.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QAbstractItemView>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <utility>

#include "ui/folderpath.h"
#include "util/folderlisting.h"
#include "util/pendinglisting.h"

namespace trawl {
namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kDepthRole = Qt::UserRole + 1;
constexpr int kIndent = 7;

// Indents each entry by its depth in the tree. No entry is wider than the
// view: a long name ends in "…" where the view ends, so the tree never
// scrolls sideways and its root and indents stay in sight.
class DepthDelegate : public QStyledItemDelegate {
 public:
  explicit DepthDelegate(QAbstractItemView* view) : QStyledItemDelegate(view), view_(view) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem shifted = option;
    shifted.rect.setLeft(option.rect.left() + index.data(kDepthRole).toInt() * kIndent);
    shifted.rect.setRight(std::min(option.rect.right(), view_->viewport()->width() - 1));
    shifted.textElideMode = Qt::ElideRight;
    QStyledItemDelegate::paint(painter, shifted, index);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QSize natural = QStyledItemDelegate::sizeHint(option, index);
    return {std::min(natural.width() + index.data(kDepthRole).toInt() * kIndent, view_->viewport()->width()),
            natural.height()};
  }

 private:
  QAbstractItemView* view_;
};

}  // namespace

FolderList::FolderList(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new DepthDelegate(this));
  setIconSize(QSize(16, 16));
  setUniformItemSizes(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTextElideMode(Qt::ElideRight);
  connect(this, &QListWidget::activated, this, &FolderList::activate);
  // Cheap: a look at a flag, only while a listing is out.
  poll_.setInterval(20);
  connect(&poll_, &QTimer::timeout, this, &FolderList::checkListing);
}

namespace {
const QString kBytesPrefix = QStringLiteral("bytes:");
}  // namespace

QString FolderList::path() const {
  const QString text = QString::fromUtf8(path_);
  if (text.toUtf8() == path_) return text;
  return kBytesPrefix + QString::fromLatin1(path_.toPercentEncoding("/"));
}

void FolderList::setPathText(const QString& text) {
  // Every path the list reports is absolute, so the prefix is unambiguous.
  if (text.startsWith(kBytesPrefix))
    setPath(QByteArray::fromPercentEncoding(text.mid(kBytesPrefix.size()).toLatin1()));
  else
    setPath(text.toUtf8());
}

void FolderList::setPath(const QByteArray& path) {
  if (path.isEmpty()) return;
  std::error_code reason;
  if (open(path, &reason)) return;
  if (reason == notResponding()) {
    // Said once events run again, so that no box holds up a start-up.
    const QByteArray folder = absolute(path);
    QMetaObject::invokeMethod(this, [this, folder, reason] { emit openFailed(folder, reason); }, Qt::QueuedConnection);
    if (!path_.isEmpty()) return;  // the list stays where it was
  }
  if (open(QFile::encodeName(QDir::homePath()))) return;
  open(rootFolder());
}

QByteArray FolderList::absolute(const QByteArray& path) const {
  return normalizedFolder(path_.isEmpty() ? QFile::encodeName(QDir::homePath()) : path_, path);
}

bool FolderList::open(const QByteArray& path, std::error_code* reason) {
  const QByteArray folder = absolute(path);
  // The system would take the path only up to the NUL, a folder other than
  // the one named; no path holds one.
  if (folder.contains('\0')) {
    if (reason) *reason = std::make_error_code(std::errc::invalid_argument);
    return false;
  }
  const PendingListing listing = PendingListing::start(windowFolderLister(), folder.toStdString());
  if (!listing.waitUntilUnderWay(folderResponseLimit())) {
    if (reason) *reason = notResponding();
    return false;
  }
  const bool finished = listing.finished();
  if (finished && listing.contents().error) {
    if (reason) *reason = listing.contents().error;
    return false;
  }
  const bool changed = folder != path_;
  if (changed) before_ = std::exchange(path_, folder);
  if (finished) before_.clear();
  listing_ = listing;
  poll_.stop();
  fill(finished ? *listing.contents().entries.subfolders : FileNames());
  if (!finished) poll_.start();
  if (changed) emit pathChanged();
  return true;
}

void FolderList::checkListing() {
  if (!listing_.finished()) {
    // A folder that still gives entries answers, however long it takes in
    // all; one that has given none for as long as the first answer may take
    // does not.
    if (listing_.quietFor() > folderResponseLimit()) leaveListing(notResponding());
    return;
  }
  poll_.stop();
  const FolderContents& contents = listing_.contents();
  if (contents.error) {
    leaveListing(contents.error);
    return;
  }
  before_.clear();
  fill(*contents.entries.subfolders);
}

void FolderList::leaveListing(std::error_code reason) {
  poll_.stop();
  // Marks one still under way as stalled: asked again while it hangs, it is
  // reported at once. What it gives later reaches no list.
  listing_.waitFor(std::chrono::milliseconds::zero());
  listing_ = {};
  const QByteArray failed = path_;
  const QByteArray before = std::exchange(before_, {});
  for (const QByteArray& folder : {before, QFile::encodeName(QDir::homePath()), rootFolder()}) {
    if (folder.isEmpty() || absolute(folder) == failed) continue;
    if (open(folder)) break;
  }
  if (before_ == failed) before_.clear();  // never back to it
  emit listingFailed(failed, reason);
}

void FolderList::activate(const QModelIndex& index) {
  const QByteArray folder = index.data(kPathRole).toByteArray();
  std::error_code reason;
  if (!open(folder, &reason)) emit openFailed(folder, reason);
}

void FolderList::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  if (hasFocus())
    QListWidget::currentChanged(current, previous);
  else
    QAbstractItemView::currentChanged(current, previous);  // the list view's layer only adds the focus event
}

void FolderList::focusInEvent(QFocusEvent* event) {
  QListWidget::focusInEvent(event);
  // After the focus event that Qt sends for the list itself, once this
  // returns; else the reader stays on the list and never hears the entry.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (!QAccessible::isActive() || !hasFocus() || !currentIndex().isValid()) return;
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(currentIndex().row());  // no hidden rows: the row is the child
        QAccessible::updateAccessibility(&focus);
      },
      Qt::QueuedConnection);
}

void FolderList::fill(const FileNames& subfolders) {
  clear();
  const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
  const auto add = [&](const QString& text, const QByteArray& folder, int depth, const QIcon& icon) {
    auto* item = new QListWidgetItem(icon, text, this);
    item->setData(kPathRole, folder);
    item->setData(kDepthRole, depth);
    item->setToolTip(QString::fromUtf8(folder));
    return item;
  };

  // The root, then one entry per component of the path.
  QListWidgetItem* current = nullptr;
  int depth = -1;
  for (const auto& [text, folder] : folderChain(path_)) current = add(text, folder, ++depth, openIcon);
  for (std::size_t i = 0; i < subfolders.size(); ++i) {
    const QByteArray name(subfolders.c_str(i));
    add(QString::fromUtf8(name), subfolderPath(path_, name), depth + 1, closedIcon);
  }

  setCurrentItem(current);
  scrollToItem(current);
}

}  // namespace trawl
