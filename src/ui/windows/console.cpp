#include "ui/console.h"

#include <windows.h>

#include <cstdio>

namespace trawl {

// Streams that were handed over (a pipe, a file, Wine's terminal) are kept;
// otherwise the parent's console takes them.
void useParentConsole() {
  if (GetStdHandle(STD_OUTPUT_HANDLE) != nullptr && GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) != FILE_TYPE_UNKNOWN)
    return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  (void)std::freopen("CONOUT$", "w", stdout);
  (void)std::freopen("CONOUT$", "w", stderr);
}

}  // namespace trawl
