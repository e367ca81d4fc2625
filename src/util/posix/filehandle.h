#pragma once
// A file descriptor.

namespace trawl {

using FileHandle = int;
inline constexpr FileHandle kNoFileHandle = -1;

}  // namespace trawl
