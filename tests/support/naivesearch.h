#pragma once
// The search rule written out position by position, as plainly as it reads,
// for the matcher's differential tests and its fuzz target to compare with.

#include <cstdint>
#include <string_view>

namespace trawl::test {

// The first offset where the needle (lowercased UTF-8) occurs in any reading
// of the file: Windows-1252; UTF-8 for a needle that is not all ASCII; UTF-16
// in the byte order of a byte-order mark. -1 when none holds it.
std::int64_t naiveFind(std::string_view file, std::string_view needleUtf8);

}  // namespace trawl::test
