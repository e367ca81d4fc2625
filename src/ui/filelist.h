#pragma once
// The file list: the *.txt files of one folder (see listTextFiles), shown
// but disabled, so it takes no input. Names are kept as the file system's
// bytes; one that is not valid UTF-8 shows with replacement characters.
// The list follows its folder's content: changes are gathered for a
// moment and the folder listed anew off the window thread.

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QListWidget>
#include <QTimer>
#include <string>
#include <vector>

#include "util/pendinglisting.h"

namespace trawl {

class FileList : public QListWidget {
  Q_OBJECT

 public:
  explicit FileList(QWidget* parent = nullptr);
  ~FileList() override;

  // Lists the folder anew and follows it from then on; the entries are
  // there when this returns. A folder that cannot be listed gives no
  // entries. One that does not answer in time gives none at first and
  // notResponding() once events run again; its entries come when it
  // answers.
  void setFolder(const QByteArray& folder);
  const std::vector<std::string>& fileNames() const { return names_; }

  // How long changes are gathered before the folder is listed again.
  static constexpr int kSettleMs = 250;

 signals:
  // The entries changed after setFolder returned: the folder's content
  // changed, or it answered late.
  void entriesChanged();
  void notResponding(const QByteArray& folder);

 private:
  void folderTouched();
  void listAgain();
  void checkListing();
  // True when the names differ from those shown.
  bool show(std::vector<std::string> names);
  void watch(const QByteArray& folder);

  QByteArray folder_;
  std::vector<std::string> names_;
  QFileSystemWatcher watcher_;
  QTimer settle_;
  QTimer poll_;
  PendingListing pending_;
  bool touchedAgain_ = false;  // while a listing ran
  int watchedFd_ = -1;         // for a folder watched by its descriptor
};

}  // namespace trawl
