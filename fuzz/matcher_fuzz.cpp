// The matcher against the rule it implements, on every kernel, whole and in
// chunks. Input: [chunk size - 1] [needle length: two bytes, low first, of
// which the low 12 bits count] [mode] needle... file...
// Mode bit 0: the needle bytes are taken as UTF-8 (so invalid text and
// characters the code page lacks come in), lowercased as Start does when bit
// 4 is set; otherwise they are Windows-1252 bytes, lowercased when bit 1 is
// set. Bit 2 puts a UTF-16 byte-order mark (bit 3: big-endian) in front of
// the file, so that every reading is exercised. Bit 5 makes a needle of
// thousands of characters from a short input: of the bytes that follow, the
// first gives a count (1 + it modulo 16), and that many bytes are repeated
// to the needle's length. Bit 6 repeats the file up to 16 times, so that a
// long needle meets long runs of its letters (i and k, whose capitals take
// other lengths in UTF-8). Every kernel runs each input: one pass for several
// readings where the needle has letters they spell alike, one per reading
// where not.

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
  if (size < 4) return 0;
  const std::size_t fresh = std::size_t{data[0]} + 1;
  // At most 4095 bytes, and a repeated file at most 8 KiB: the rule is
  // checked position by position, in time of their product.
  const std::size_t wanted = (std::size_t{data[1]} | std::size_t{data[2]} << 8) & 4095;
  const std::uint8_t mode = data[3];
  std::string_view rest(reinterpret_cast<const char*>(data + 4), size - 4);
  std::string rawNeedle;
  if (mode & 32) {
    if (rest.size() < 2) return 0;
    const std::size_t unit = std::min<std::size_t>(1 + static_cast<unsigned char>(rest[0]) % 16, rest.size() - 1);
    const std::string_view bytes = rest.substr(1, unit);
    rest.remove_prefix(1 + unit);
    while (rawNeedle.size() < wanted) rawNeedle += bytes;
    rawNeedle.resize(wanted);
  } else {
    rawNeedle = std::string(rest.substr(0, wanted));
    rest.remove_prefix(rawNeedle.size());
  }
  // The file is the input's tail, so a read past its end leaves the block.
  std::string_view file = rest;
  std::string made;
  if (mode & 64)
    for (int k = 0; k < 16 && made.size() + file.size() <= 8192; ++k) made += file;
  if (mode & 4) made = (mode & 8 ? "\xFE\xFF" : "\xFF\xFE") + std::string(mode & 64 ? made : file);
  if (mode & (4 | 64)) file = made;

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

    // Chunks of at least a quarter of the carry, as each repeats it: a long
    // needle in one-byte chunks would cost the file's length times the carry.
    const std::size_t step = std::max(fresh, matcher.carry() / 4);
    auto scan = matcher.begin();
    std::int64_t got = -1;
    for (std::size_t end = 0; end < file.size() && got < 0;) {
      const std::size_t start = end - std::min(matcher.carry(), end);
      end += std::min(step, file.size() - end);
      const std::vector<unsigned char> chunk(file.begin() + static_cast<std::ptrdiff_t>(start),
                                             file.begin() + static_cast<std::ptrdiff_t>(end));
      got = scan.feed(chunk.data(), chunk.size(), static_cast<std::int64_t>(start));
    }
    if (got < 0) got = scan.finish();
    if (got != want) fail("feed", k, got, want);
  }
  return 0;
}
