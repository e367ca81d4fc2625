#include "ui/folderwatch.h"

namespace trawl {

// No watch here yet: the list shows the folder as it was listed.
FileHandle newFolderWatch() { return kNoFileHandle; }
void watchFolder(FileHandle, const char*) {}
bool takeFolderChanges(FileHandle) { return false; }
qintptr folderWatchSocket(FileHandle) { return -1; }

}  // namespace trawl
