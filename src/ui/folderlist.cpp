#include "ui/folderlist.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

#include "ui/folderpath.h"
#include "util/folderlisting.h"
#include "util/pendinglisting.h"

namespace trawl {
namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kDepthRole = Qt::UserRole + 1;
constexpr int kIndent = 7;

// Indents each entry by its depth in the tree.
class DepthDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem shifted = option;
    shifted.rect.adjust(index.data(kDepthRole).toInt() * kIndent, 0, 0, 0);
    QStyledItemDelegate::paint(painter, shifted, index);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return QStyledItemDelegate::sizeHint(option, index) + QSize(index.data(kDepthRole).toInt() * kIndent, 0);
  }
};

}  // namespace

FolderList::FolderList(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new DepthDelegate(this));
  setIconSize(QSize(16, 16));
  setUniformItemSizes(true);
  connect(this, &QListWidget::activated, this, &FolderList::activate);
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
  const FolderContents listed = listWithin(&listSubfolders, folder.toStdString(), folderResponseLimit());
  if (listed.error) {
    if (reason) *reason = listed.error;
    return false;
  }
  const std::vector<std::string>& names = listed.names;
  std::vector<QByteArray> subfolders;
  subfolders.reserve(names.size());
  for (const std::string& name : names) subfolders.emplace_back(name.data(), static_cast<qsizetype>(name.size()));
  const bool changed = folder != path_;
  path_ = folder;
  fill(subfolders);
  if (changed) emit pathChanged();
  return true;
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

void FolderList::fill(const std::vector<QByteArray>& subfolders) {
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
  for (const QByteArray& name : subfolders) add(QString::fromUtf8(name), subfolderPath(path_, name), depth + 1, closedIcon);

  setCurrentItem(current);
  scrollToItem(current);
}

}  // namespace trawl
