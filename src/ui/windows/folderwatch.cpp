#include "ui/folderwatch.h"

namespace trawl {

// Names are UTF-16 text on Windows: the watcher takes every folder by its path.
int openFolderToWatch(const char*) { return -1; }

}  // namespace trawl
