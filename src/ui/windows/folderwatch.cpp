#include "ui/folderwatch.h"

namespace trawl {

// No watch here yet: the list shows the folder as it was listed.
int newFolderWatch() { return -1; }
void watchFolder(int, const char*) {}
bool takeFolderChanges(int) { return false; }

}  // namespace trawl
