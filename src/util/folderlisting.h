#pragma once
// What the folder list and the file list show of a folder. Hidden (dot)
// names are left out, and names are sorted ignoring letter case. Names are
// the file system's bytes, so one that is not valid UTF-8 is still listed
// and can still be opened.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "util/filenames.h"

namespace trawl {

// One read of a folder gives both lists.
struct FolderEntries {
  // The subfolders (and links to folders).
  std::shared_ptr<const FileNames> subfolders = shareFileNames({});
  // The regular files (and links to them) whose names match *.txt in any
  // letter case.
  std::shared_ptr<const FileNames> textFiles = shareFileNames({});
};

// Reads `folder` once. A folder that cannot be read to its end gives its
// error and no entries, not a short list. `onMany`, when given, is called
// once, on this thread, after the first kManyEntries entries have been read
// and before the rest: a caller that waits may stop waiting there.
FolderEntries listFolder(const std::string& folder, std::error_code* error = nullptr,
                         const std::function<void()>& onMany = {});
constexpr std::size_t kManyEntries = 4096;

// The same lists as strings, for callers that want a copy.
std::vector<std::string> listTextFiles(const std::string& folder, std::error_code* error = nullptr);
std::vector<std::string> listSubfolders(const std::string& folder, std::error_code* error = nullptr);

// True when `name` matches *.txt, ignoring letter case.
bool isTextFileName(std::string_view name);

}  // namespace trawl
