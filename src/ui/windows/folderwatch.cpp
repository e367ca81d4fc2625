#include "ui/folderwatch.h"

#include <windows.h>

#include <QFile>
#include <QWinEventNotifier>
#include <utility>

namespace trawl {

// A change notification handle: signalled on the folder's next change
// after it is made or re-armed. Made when the folder is added, since the
// handle is the path's look-up.
struct FolderWatch {
  FolderWatch() = default;
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;
  ~FolderWatch() {
    if (handle != INVALID_HANDLE_VALUE) FindCloseChangeNotification(handle);
  }
  HANDLE handle = INVALID_HANDLE_VALUE;
};

namespace {

// Names, kind and attributes, as the list's rules depend on (the hidden
// attribute hides a file); not sizes or times, which a writer changes at
// every write. The subfolders' content is not the list's.
constexpr DWORD kWatchedChanges =
    FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_ATTRIBUTES;

}  // namespace

std::shared_ptr<FolderWatch> newFolderWatch() { return std::make_shared<FolderWatch>(); }

void watchFolder(FolderWatch& watch, const char* folder) {
  if (watch.handle != INVALID_HANDLE_VALUE) return;
  const std::wstring name = QFile::decodeName(folder).toStdWString();
  watch.handle = FindFirstChangeNotificationW(name.c_str(), FALSE, kWatchedChanges);
}

std::unique_ptr<QObject> folderChangeNotifier(const std::shared_ptr<FolderWatch>& watch,
                                              std::function<void()> changed) {
  if (watch->handle == INVALID_HANDLE_VALUE) return nullptr;
  auto notifier = std::make_unique<QWinEventNotifier>(watch->handle);
  QWinEventNotifier* self = notifier.get();
  QObject::connect(self, &QWinEventNotifier::activated, self, [watch, self, changed = std::move(changed)] {
    // Re-armed before the list is told, so a change made while it lists
    // again is told again. One that cannot be re-armed (the folder went)
    // stays signalled: told once, then no more.
    if (!FindNextChangeNotification(watch->handle)) self->setEnabled(false);
    changed();
  });
  return notifier;
}

}  // namespace trawl
