#pragma once
// A Windows file handle (HANDLE); nullptr for none, as an open that fails is
// turned into.

namespace trawl {

using FileHandle = void*;
inline constexpr FileHandle kNoFileHandle = nullptr;

}  // namespace trawl
