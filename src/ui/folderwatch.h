#pragma once
// The file list's watch on the open folder: it tells when the folder's
// entries change (made, removed, renamed or changed in kind) or the folder
// itself goes. Each platform has its own kind of watch and notifier.

#include <QObject>
#include <functional>
#include <memory>

namespace trawl {

// The system's watch on one folder; closed when the last holder lets go,
// on whichever thread that is.
struct FolderWatch;

// A new watch, watching nothing yet; null where the system gives none.
std::shared_ptr<FolderWatch> newFolderWatch();
// Points `watch` at `folder`, once, on any thread. It looks the path up,
// which a stalled mount holds.
void watchFolder(FolderWatch& watch, const char* folder);
// Calls `changed` on this thread, once for each batch of changes that the
// watch gathers; made after watchFolder has returned. Null when the folder
// could not be watched. It goes before the watch is closed.
std::unique_ptr<QObject> folderChangeNotifier(const std::shared_ptr<FolderWatch>& watch,
                                              std::function<void()> changed);

}  // namespace trawl
