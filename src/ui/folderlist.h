#pragma once
// The folder list: the open folder's ancestors from the root, the open folder
// itself, and its subfolders (hidden ones left out, sorted ignoring case).
// Double-click or Enter opens the folder of an entry. Paths are the file
// system's bytes; the root is "/", any other folder has no trailing "/".

#include <QByteArray>
#include <QListWidget>
#include <QTimer>
#include <system_error>

#include "util/pendinglisting.h"

namespace trawl {

class FolderList : public QListWidget {
  Q_OBJECT

 public:
  explicit FolderList(QWidget* parent = nullptr);

  QByteArray pathBytes() const { return path_; }
  // The path as text, for storing: the path itself when its bytes are
  // UTF-8, else "bytes:" and the bytes percent-encoded, so that no name is
  // lost. setPathText takes either back.
  QString path() const;

  // Opens `path` (relative to the open folder when not absolute); when the
  // path changes, pathChanged() has run when this returns. An empty path
  // changes nothing. A folder that cannot be opened gives the home folder.
  // One that does not answer in time leaves the list where it was (the
  // home folder when it had none yet) and is reported by openFailed once
  // events run again.
  void setPath(const QByteArray& path);
  void setPathText(const QString& text);

  // Opens `path` or, when it cannot be listed, says why and changes nothing.
  // A path holding a NUL names no folder (invalid_argument).
  // The folder is listed once, off this thread, for both lists (listing()),
  // and waited for a bounded time; one that does not answer gives
  // notResponding(). A folder of many entries is open once it gives the
  // first of them: its subfolders come when it has been read. One whose
  // read fails then, or that then gives no entries for folderResponseLimit(),
  // is left for the folder open before it (else the home folder, else the
  // root), and listingFailed tells why.
  bool open(const QByteArray& path, std::error_code* reason = nullptr);
  // The listing of the open folder, finished or under way.
  const PendingListing& listing() const { return listing_; }

 signals:
  void pathChanged();
  // A folder that cannot be opened or does not respond; the list stays.
  void openFailed(const QByteArray& path, std::error_code reason);
  // The folder at `path` opened but could not be read to its end; the list
  // has already gone back (see open).
  void listingFailed(const QByteArray& path, std::error_code reason);

 protected:
  // A screen reader follows the current entry while the list has the
  // keyboard, and is told nothing of it otherwise: filling the list from a
  // drive change must not take its focus away from the drive list.
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  QByteArray absolute(const QByteArray& path) const;
  void activate(const QModelIndex& index);
  void checkListing();
  void leaveListing(std::error_code reason);
  void fill(const FileNames& subfolders);

  QByteArray path_;
  PendingListing listing_;
  QByteArray before_;  // open before path_, while path_ is still being read
  QTimer poll_;
};

}  // namespace trawl
