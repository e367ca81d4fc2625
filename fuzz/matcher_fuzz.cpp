// The matcher against the rule it implements, on every kernel, whole and in
// chunks. Input: [chunk size - 1] [needle length] [mode] needle... file...
// Mode bit 0: the needle bytes are taken as UTF-8 (so invalid text and
// characters the code page lacks come in), lowercased as Start does when bit
// 4 is set; otherwise they are Windows-1252 bytes, lowercased when bit 1 is
// set. Bit 2 puts a UTF-16 byte-order mark (bit 3: big-endian) in front of
// the file, so that every reading is exercised. Every kernel runs each input:
// one pass for several readings where the needle has letters they spell
// alike, one per reading where not.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "search/matcher.h"
#include "search/spelling.h"
#include "support/naivesearch.h"
#include "util/codepage.h"

namespace {

using trawl::Matcher;
using trawl::test::naiveFind;

[[noreturn]] void fail(const char* what, int kernel, std::int64_t got, std::int64_t want) {
  std::fprintf(stderr, "%s, kernel %d: got %lld, want %lld\n", what, kernel, static_cast<long long>(got),
               static_cast<long long>(want));
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::size_t fresh = std::size_t{data[0]} + 1;
  const std::size_t needleLength = std::min<std::size_t>(data[1], size - 3);
  const std::uint8_t mode = data[2];
  const std::string_view rawNeedle(reinterpret_cast<const char*>(data + 3), needleLength);
  // The file is the input's tail, so a read past its end leaves the block.
  std::string_view file(reinterpret_cast<const char*>(data + 3 + needleLength), size - 3 - needleLength);
  std::string marked;
  if (mode & 4) {
    marked = (mode & 8 ? "\xFE\xFF" : "\xFF\xFE") + std::string(file);
    file = marked;
  }

  std::string needle;
  if (mode & 1) {
    needle = mode & 16 ? trawl::lowercase(rawNeedle) : std::string(rawNeedle);
  } else {
    std::string bytes(rawNeedle);
    if (mode & 2)
      for (char& c : bytes) c = static_cast<char>(trawl::cp1252::toLower(static_cast<unsigned char>(c)));
    needle = trawl::cp1252::decode(bytes);
  }
  const std::int64_t want = naiveFind(file, needle);

  for (int k = 0; k <= static_cast<int>(Matcher::bestKernel()); ++k) {
    const Matcher matcher(needle, static_cast<Matcher::Kernel>(k));
    if (const auto got = matcher.findIn(file); got != want) fail("findIn", k, got, want);

    auto scan = matcher.begin();
    std::int64_t got = -1;
    for (std::size_t end = 0; end < file.size() && got < 0;) {
      const std::size_t start = end - std::min(matcher.carry(), end);
      end += std::min(fresh, file.size() - end);
      const std::vector<unsigned char> chunk(file.begin() + static_cast<std::ptrdiff_t>(start),
                                             file.begin() + static_cast<std::ptrdiff_t>(end));
      got = scan.feed(chunk.data(), chunk.size(), static_cast<std::int64_t>(start));
    }
    if (got < 0) got = scan.finish();
    if (got != want) fail("feed", k, got, want);
  }
  return 0;
}
