#pragma once
// Writing a whole file so that it is either the old one or the new one.

#include <string>
#include <string_view>
#include <system_error>

namespace trawl {

// Makes the file at `path` hold exactly `data`: written to a draft beside it,
// flushed to the disk, then renamed over it. A failure at any step removes
// the draft and leaves what was at `path` (or nothing) as it was; the reason
// is returned. A link is followed, so the link stays and its target is
// replaced; a file that is replaced keeps its permissions, a new one gets
// those the umask allows. Anything but a regular file at `path` is refused
// with FileError::NotRegularFile.
std::error_code replaceFile(const std::string& path, std::string_view data);

}  // namespace trawl
