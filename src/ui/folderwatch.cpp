#include "ui/folderwatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace trawl {

namespace {

constexpr std::uint32_t kWatchedEvents =
    IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

}  // namespace

FileHandle newFolderWatch() { return inotify_init1(IN_NONBLOCK | IN_CLOEXEC); }

void watchFolder(FileHandle watch, const char* folder) { inotify_add_watch(watch, folder, kWatchedEvents); }

bool takeFolderChanges(FileHandle watch) {
  alignas(inotify_event) char events[4096];
  bool any = false;
  for (;;) {
    const ssize_t got = ::read(watch, events, sizeof events);
    if (got > 0)
      any = true;
    else if (got < 0 && errno == EINTR)
      continue;
    else
      return any;  // drained
  }
}

qintptr folderWatchSocket(FileHandle watch) { return watch; }

}  // namespace trawl
