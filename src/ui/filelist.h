#pragma once
// The file list: the *.txt files of one folder (see listFolder), shown but
// disabled, so it takes no input. Names are kept as the file system's
// bytes, once, in the store a run takes; one that is not valid UTF-8 shows
// with replacement characters. The list follows its folder's content:
// changes are gathered for a moment and the folder listed anew off the
// window thread.

#include <QAbstractListModel>
#include <QByteArray>
#include <QListView>
#include <QTimer>
#include <atomic>
#include <memory>

#include "util/filenames.h"
#include "util/pendinglisting.h"

namespace trawl {

struct FolderWatch;

// The names of a store as list rows, made as they are shown.
class FileNamesModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  const std::shared_ptr<const FileNames>& names() const { return names_; }
  void setNames(std::shared_ptr<const FileNames> names);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  std::shared_ptr<const FileNames> names_ = shareFileNames({});
};

class FileList : public QListView {
  Q_OBJECT

 public:
  explicit FileList(QWidget* parent = nullptr);
  ~FileList() override;

  // Shows `folder` as `listing` gives it and follows it from then on. The
  // entries are there when this returns if the listing has finished; else
  // the list is empty until it finishes, and listed() comes then.
  void setFolder(const QByteArray& folder, const PendingListing& listing);
  const std::shared_ptr<const FileNames>& fileNames() const { return model_.names(); }
  int count() const { return model_.rowCount(); }
  // The listing setFolder was given is still under way. One that follows
  // a change in the folder does not count: the list shown is the folder's.
  bool isListing() const { return awaited_; }

  // How long changes are gathered before the folder is listed again.
  static constexpr int kSettleMs = 250;

 signals:
  // The entries changed after setFolder returned: the folder's content
  // changed, or its listing finished.
  void entriesChanged();
  // The listing setFolder was given has finished and read the folder to
  // its end; the entries are the folder's.
  void listed();

 private:
  void folderTouched();
  void checkWatch();
  void followChanges();
  void listAgain();
  void checkListing();
  // True when the names differ from those shown.
  bool show(std::shared_ptr<const FileNames> names);
  void watch(const QByteArray& folder);

  QByteArray folder_;
  FileNamesModel model_;
  // The system's watch on the folder, and what tells of its changes.
  std::shared_ptr<FolderWatch> watch_;
  std::unique_ptr<QObject> watchNotifier_;
  // Set once a watch added off this thread is in place.
  std::shared_ptr<std::atomic<bool>> watchAdded_;
  QTimer watchCheck_;
  QTimer settle_;
  QTimer poll_;
  PendingListing pending_;
  bool touchedAgain_ = false;  // while a listing ran
  bool awaited_ = false;       // see isListing()
};

}  // namespace trawl
