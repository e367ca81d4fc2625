#pragma once
// The drive list: the mounted local volumes (the drive letters on Windows),
// each shown, selected and stored by its drive text (driveText(): the root
// path; "c:" where drives have letters). A drive letter ("C:") names a volume
// everywhere: where drives have none, the one that holds the home folder, so
// a store written where they have still opens here. The list is made from
// the mount table alone and never waits on a mount.

#include <QByteArray>
#include <QComboBox>
#include <QHash>
#include <QList>
#include <functional>
#include <vector>

#include "util/mounttable.h"

namespace trawl {

class DriveList : public QComboBox {
  Q_OBJECT

 public:
  struct Volume {
    QString rootPath;
    bool ready = true;
  };
  using VolumeSource = std::function<QList<Volume>()>;

  explicit DriveList(QWidget* parent = nullptr);

  // The volumes offered from this process's mount table.
  static QList<Volume> mountedVolumes();
  // The volumes offered from `table` for this user and home folder.
  static QList<Volume> volumesFrom(const std::vector<MountEntry>& table);
  // Where the volumes come from (tests set their own); the list is re-read.
  void setVolumeSource(VolumeSource source);

  // The selected volume's drive text.
  QString selectionText() const;
  // Selects the volume that the text names (volumeNamedBy());
  // selectionChanged() has run when this returns. A text that names no
  // offered volume, or one that is not ready, changes nothing and gives false.
  bool setSelectionText(const QString& text);

  // The selected volume's current folder: the last folder opened on it in
  // this run of the program; at first the home folder on its volume, the
  // root elsewhere.
  QByteArray currentFolder() const;
  // The folder list opened `folder`: it becomes the current folder of the
  // volume that holds it, and that volume is selected, without a
  // notification (the folder list is already there).
  void folderOpened(const QByteArray& folder);

 signals:
  void selectionChanged();
  // The user picked a volume that is no longer there or not ready; the
  // previous selection stays.
  void driveRefused(const QString& driveText);

 protected:
  void showPopup() override;

 private:
  void reload();
  void userPicked(int index);
  bool select(const QString& rootPath);
  QString volumeHolding(const QByteArray& folder) const;
  QString homeVolume() const;

  VolumeSource source_;
  QList<Volume> volumes_;
  QString selected_;
  QHash<QString, QByteArray> currentFolders_;  // by root path
};

}  // namespace trawl
