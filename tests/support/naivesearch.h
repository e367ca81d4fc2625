#pragma once
// The search rule written out position by position, as plainly as it reads,
// for the matcher's differential tests and its fuzz target to compare with.

#include <cstdint>
#include <string_view>

namespace trawl::test {

// The first offset where the needle (lowercased UTF-8) occurs in any reading
// of the file: Windows-1252; UTF-8; UTF-16 in the byte order of a byte-order
// mark. In the Unicode readings a file's character matches the needle's when
// it lowercases to it, whatever the length of either in bytes (İ is a form of
// i). -1 when no reading holds it.
std::int64_t naiveFind(std::string_view file, std::string_view needleUtf8);

}  // namespace trawl::test
