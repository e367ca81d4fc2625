#include "ui/folderwatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstdint>
#include <utility>

#include "util/ownedfd.h"

namespace trawl {

// The inotify instance: made watching nothing, so the folder can be added
// off the window thread.
struct FolderWatch {
  OwnedFd instance;
};

namespace {

// The folder's own events only. An event that may come from an entry
// (IN_ATTRIB, IN_OPEN, IN_ACCESS, ...) has the kernel mark every entry and
// then look the folder up on each open, read and close of a file in it, on
// the one dentry that every worker of a run shares: 8 % more CPU for a run
// of 1 000 000 files. A file's attributes change nothing in the list.
constexpr std::uint32_t kWatchedEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// Takes every change pending on `instance`, without waiting; true if any was.
bool takeChanges(int instance) {
  alignas(inotify_event) char events[4096];
  bool any = false;
  for (;;) {
    const ssize_t got = ::read(instance, events, sizeof events);
    if (got > 0)
      any = true;
    else if (got < 0 && errno == EINTR)
      continue;
    else
      return any;  // drained
  }
}

}  // namespace

std::shared_ptr<FolderWatch> newFolderWatch() {
  OwnedFd instance(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  if (!instance) return nullptr;
  return std::make_shared<FolderWatch>(FolderWatch{std::move(instance)});
}

void watchFolder(FolderWatch& watch, const char* folder) {
  inotify_add_watch(watch.instance.get(), folder, kWatchedEvents);
}

std::unique_ptr<QObject> folderChangeNotifier(const std::shared_ptr<FolderWatch>& watch,
                                              std::function<void()> changed) {
  // The instance stays readable while changes are pending, so those made
  // before the notifier is there are told as soon as it is.
  auto notifier = std::make_unique<QSocketNotifier>(watch->instance.get(), QSocketNotifier::Read);
  QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(),
                   [watch, changed = std::move(changed)] {
                     // Which change it was does not matter to the list.
                     if (takeChanges(watch->instance.get())) changed();
                   });
  return notifier;
}

}  // namespace trawl
