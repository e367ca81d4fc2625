#pragma once
// The file list: the *.txt files of one folder (see listTextFiles), shown
// but disabled, so it takes no input. Names are kept as the file system's
// bytes; one that is not valid UTF-8 shows with replacement characters.

#include <QByteArray>
#include <QListWidget>
#include <string>
#include <vector>

namespace trawl {

class FileList : public QListWidget {
  Q_OBJECT

 public:
  explicit FileList(QWidget* parent = nullptr);

  // Lists the folder anew; a folder that cannot be listed gives no entries.
  void setFolder(const QByteArray& folder);
  const std::vector<std::string>& fileNames() const { return names_; }

 private:
  std::vector<std::string> names_;
};

}  // namespace trawl
