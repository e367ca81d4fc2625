#pragma once
// The file list's watch on the open folder: a descriptor that becomes
// readable when the folder's entries change (made, removed, renamed or
// changed in kind) or the folder itself goes.

namespace trawl {

// A new watch, watching nothing yet; -1 where there is none (Windows: the
// list then shows the folder as it was listed).
int newFolderWatch();
// Adds `folder` to `watch`. It looks the path up, which a stalled mount
// holds, and marks each of the folder's entries the kernel holds.
void watchFolder(int watch, const char* folder);
// Takes every change pending on `watch`, without waiting; true if any was.
bool takeFolderChanges(int watch);

}  // namespace trawl
