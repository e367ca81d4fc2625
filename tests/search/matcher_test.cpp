#include "search/matcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "util/codepage.h"

namespace trawl {
namespace {

using namespace std::string_literals;

// The rule itself: at each position, the piece of the file as long as the
// needle (shorter at the end), lowercased, equals the needle.
std::int64_t naiveFind(std::string_view file, std::string_view needleUtf8) {
  const auto needle = cp1252::encode(needleUtf8);
  if (!needle) return -1;
  for (std::size_t p = 0; p < file.size(); ++p) {
    std::string piece(file.substr(p, needle->size()));
    for (char& c : piece) c = static_cast<char>(cp1252::toLower(static_cast<unsigned char>(c)));
    if (piece == *needle) return static_cast<std::int64_t>(p);
  }
  return -1;
}

// A heap block of exactly the bytes, so that the sanitizer catches a read
// past the end.
std::unique_ptr<unsigned char[]> exactCopy(std::string_view bytes) {
  auto block = std::make_unique<unsigned char[]>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), block.get());
  return block;
}

std::int64_t findInExact(const Matcher& m, std::string_view file) {
  const auto block = exactCopy(file);
  return m.findIn(std::string_view(reinterpret_cast<const char*>(block.get()), file.size()));
}

// Feeds the file as FileReader does: each chunk brings `nextFresh()` new
// bytes and repeats min(carry, offset) bytes of the one before.
std::int64_t findStreaming(const Matcher& m, std::string_view file, const std::function<std::size_t()>& nextFresh) {
  auto scan = m.begin();
  for (std::size_t end = 0; end < file.size();) {
    const std::size_t start = end - std::min(m.carry(), end);
    end += std::min(nextFresh(), file.size() - end);
    const auto chunk = exactCopy(file.substr(start, end - start));
    const std::int64_t at = scan.feed(chunk.get(), end - start, static_cast<std::int64_t>(start));
    if (at >= 0) return at;
  }
  return -1;
}

std::vector<Matcher::Kernel> kernels() {
  std::vector<Matcher::Kernel> all{Matcher::Kernel::Portable};
  if (Matcher::bestKernel() >= Matcher::Kernel::Sse2) all.push_back(Matcher::Kernel::Sse2);
  if (Matcher::bestKernel() >= Matcher::Kernel::Avx2) all.push_back(Matcher::Kernel::Avx2);
  return all;
}

const char* kernelName(Matcher::Kernel k) {
  switch (k) {
    case Matcher::Kernel::Portable: return "portable";
    case Matcher::Kernel::Sse2: return "sse2";
    case Matcher::Kernel::Avx2: return "avx2";
  }
  return "?";
}

struct Case {
  const char* name;
  std::string file;    // Windows-1252 bytes
  std::string needle;  // UTF-8, as Start leaves it
  std::int64_t expected;
};

class MatcherCase : public testing::TestWithParam<Case> {};

TEST_P(MatcherCase, FindsTheFirstOccurrenceOnEveryKernel) {
  const Case& c = GetParam();
  ASSERT_EQ(naiveFind(c.file, c.needle), c.expected) << "the table row contradicts the rule";
  for (const auto kernel : kernels()) {
    SCOPED_TRACE(kernelName(kernel));
    const Matcher m(c.needle, kernel);
    EXPECT_EQ(findInExact(m, c.file), c.expected);
    for (const std::size_t fresh : {std::size_t{1}, std::size_t{7}, c.file.size() + 1})
      EXPECT_EQ(findStreaming(m, c.file, [&] { return fresh; }), c.expected) << "chunks of " << fresh;
  }
}

const std::string kLongRun(200, 'x');

INSTANTIATE_TEST_SUITE_P(
    Table, MatcherCase,
    testing::Values(
        Case{"first_byte", "ravenscroft was here", "ravenscroft", 0},
        Case{"last_possible_byte", "xxxxxxxxxxRavenscroft", "ravenscroft", 10},
        Case{"last_possible_byte_after_vector_blocks", kLongRun + "RAVENSCROFt", "ravenscroft", 200},
        Case{"one_byte_needle_at_last_byte", kLongRun + "Q", "q", 200},
        Case{"needle_longer_than_file", "raven", "ravenscroft", -1},
        Case{"needle_cut_off_by_the_end", kLongRun + "ravenscrof", "ravenscroft", -1},
        Case{"empty_file", "", "a", -1},
        Case{"mixed_case", "The RaVeNsCrOfT file", "ravenscroft", 4},
        Case{"accented_capitals", "-\xC9LO\xCFSE", "éloïse", 1},
        Case{"s_caron_both_forms", "\x8A\x9A", "šš", 0},
        Case{"y_diaeresis_capital", "hay \x9F", "ÿ", 4},
        Case{"oe_ligature_capital", "\x8C" "UVRE", "œuvre", 0},
        Case{"times_is_not_capital_divide", "\xD7", "÷", -1},
        Case{"divide_is_not_lower_times", "\xF7", "×", -1},
        Case{"times_matches_itself", "2\xD7" "3", "×", 1},
        Case{"nul_bytes_in_file", "a\0b\0RAVEN\0"s, "raven", 4},
        Case{"nul_in_needle", "a\0B"s, "\0b"s, 1},
        Case{"needle_of_spaces", "a b  c", "  ", 3},
        Case{"char_missing_from_code_page", "g G \xC4\x9F \xF0", "ğ", -1},
        Case{"needle_not_utf8", "\xFF\xFF", "\xFF", -1},
        Case{"uppercase_needle_byte_never_matches", "Raven raven RAVEN", "Raven", -1},
        Case{"several_occurrences_first_wins", "one RAVEN two raven", "raven", 4},
        Case{"overlapping_occurrences", "aaAAa", "aaa", 0},
        Case{"empty_needle_matches_first_byte", "abc", "", 0},
        Case{"empty_needle_empty_file", "", "", -1}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(Matcher, CarriesThePatternBytesLessOne) {
  EXPECT_EQ(Matcher("raven").carry(), 4u);
  EXPECT_EQ(Matcher("éa").carry(), 1u);  // two bytes in the code page, three in UTF-8
  EXPECT_EQ(Matcher("a").carry(), 0u);
  EXPECT_EQ(Matcher("").carry(), 0u);
  EXPECT_EQ(Matcher("ğğğ").carry(), 0u);
}

TEST(Matcher, FileScanOutlivesAMoveOfItsMatcher) {
  Matcher m("raven");
  auto scan = m.begin();
  const Matcher moved = std::move(m);
  const std::string file = "x RAVEN";
  EXPECT_EQ(scan.feed(reinterpret_cast<const unsigned char*>(file.data()), file.size(), 100), 102);
}

std::string allBytes() {
  std::string s;
  for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

std::string lowercased(std::string s) {
  for (char& c : s) c = static_cast<char>(cp1252::toLower(static_cast<unsigned char>(c)));
  return s;
}

TEST(MatcherDifferential, AgreesWithTheRuleOnRandomFiles) {
  const std::vector<std::string> alphabets = {
      "ab", "aAbB", "eE ", "thisTLEWAite \r\n", "\xC9\xE9\x8A\x9A\x9F\xFF\x8C\x9C\xD7\xF7" "aA", allBytes()};
  std::mt19937 rng(20240611);
  const auto below = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  for (int round = 0; round < 2000; ++round) {
    const std::string& alphabet = alphabets[below(alphabets.size())];
    const std::size_t length = below(4) == 0 ? below(100) : below(3001);
    std::string file(length, '\0');
    for (char& c : file) c = alphabet[below(alphabet.size())];

    const std::size_t m = 1 + below(40);
    std::string needleBytes;
    const std::size_t kind = below(4);
    if (kind == 0 && m <= length) {
      needleBytes = lowercased(file.substr(below(length - m + 1), m));
    } else if (kind == 1 && m <= length) {
      // Near the end, where a vector load would run past it.
      needleBytes = lowercased(file.substr(length - m - below(std::min<std::size_t>(length - m + 1, 70)), m));
    } else if (kind == 2 && m <= length + 1) {
      // Cut off by the end: all but its last byte are the file's tail.
      needleBytes = lowercased(file.substr(length + 1 - m)) + alphabet[below(alphabet.size())];
    } else {
      needleBytes.resize(m);
      for (char& c : needleBytes) c = alphabet[below(alphabet.size())];
      if (below(2) == 0) needleBytes = lowercased(needleBytes);
    }
    const std::string needle = cp1252::decode(needleBytes);
    const std::int64_t expected = naiveFind(file, needle);

    const std::size_t maxFresh = below(2) == 0 ? 1 + below(8) : 1 + below(400);
    for (const auto kernel : kernels()) {
      const Matcher matcher(needle, kernel);
      SCOPED_TRACE(testing::Message() << "round " << round << ", " << kernelName(kernel) << ", file length "
                                      << length << ", needle length " << m);
      ASSERT_EQ(findInExact(matcher, file), expected);
      ASSERT_EQ(findStreaming(matcher, file, [&] { return 1 + below(maxFresh); }), expected);
    }
  }
}

}  // namespace
}  // namespace trawl
