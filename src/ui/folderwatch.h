#pragma once
// The file list's watch on a folder whose name the watcher cannot take as text.

namespace trawl {

// A descriptor of the folder itself, whose /proc/self/fd path the watcher
// takes instead; -1 when there is none (always on Windows, whose names are
// text).
int openFolderToWatch(const char* folder);

}  // namespace trawl
