#include "ui/filelist.h"

#include "util/folderlisting.h"

namespace trawl {

FileList::FileList(QWidget* parent) : QListWidget(parent) {
  setEnabled(false);
  setFocusPolicy(Qt::NoFocus);
  setUniformItemSizes(true);
}

void FileList::setFolder(const QByteArray& folder) {
  names_ = listTextFiles(folder.toStdString());
  clear();
  for (const std::string& name : names_) addItem(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

}  // namespace trawl
