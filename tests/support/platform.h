#pragma once
// What the portable tests expect differently on Windows: its path separator
// and the words of the few errors that the system words differently there.

namespace trawl::test {

#ifdef _WIN32
inline constexpr bool kWindows = true;
inline constexpr char kSeparator = '\\';
#else
inline constexpr bool kWindows = false;
inline constexpr char kSeparator = '/';
#endif

}  // namespace trawl::test
