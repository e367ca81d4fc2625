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

// What a listing tells while it reads: how many entries it has read so far.
using EntriesRead = std::function<void(std::size_t entries)>;

// Reads `folder` once. A folder that cannot be read to its end gives its
// error and no entries, not a short list. `onRead`, when given, is called on
// this thread after every kEntriesPerProgress entries read, before the rest:
// a caller that waits knows the folder still answers, and may stop waiting
// once it has given kManyEntries.
FolderEntries listFolder(const std::string& folder, std::error_code* error = nullptr, const EntriesRead& onRead = {});
constexpr std::size_t kEntriesPerProgress = 256;
constexpr std::size_t kManyEntries = 4096;
static_assert(kManyEntries % kEntriesPerProgress == 0, "the many-th entry is told");

// The same lists as strings, for callers that want a copy.
std::vector<std::string> listTextFiles(const std::string& folder, std::error_code* error = nullptr);
std::vector<std::string> listSubfolders(const std::string& folder, std::error_code* error = nullptr);

// True when `name` matches *.txt, ignoring letter case.
bool isTextFileName(std::string_view name);

}  // namespace trawl
