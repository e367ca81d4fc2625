#pragma once
// The file list's watch on the open folder: a handle that becomes readable
// when the folder's entries change (made, removed, renamed or changed in
// kind) or the folder itself goes.

#include <QtGlobal>

#include "util/filehandle.h"

namespace trawl {

// A new watch, watching nothing yet; kNoFileHandle where there is none
// (Windows: the list then shows the folder as it was listed).
FileHandle newFolderWatch();
// Adds `folder` to `watch`. It looks the path up, which a stalled mount
// holds, and marks each of the folder's entries the kernel holds.
void watchFolder(FileHandle watch, const char* folder);
// Takes every change pending on `watch`, without waiting; true if any was.
bool takeFolderChanges(FileHandle watch);
// What a QSocketNotifier waits on for `watch`.
qintptr folderWatchSocket(FileHandle watch);

}  // namespace trawl
