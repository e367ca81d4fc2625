#include "ui/folderwatch.h"

#include <fcntl.h>

namespace trawl {

int openFolderToWatch(const char* folder) { return ::open(folder, O_PATH | O_DIRECTORY | O_CLOEXEC); }

}  // namespace trawl
