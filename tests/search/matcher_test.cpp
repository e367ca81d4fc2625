#include "search/matcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QChar>
#include <QString>

#include "search/spelling.h"
#include "support/naivesearch.h"
#include "util/codepage.h"

namespace trawl {
namespace {

using namespace std::string_literals;
using test::naiveFind;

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
  return scan.finish();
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

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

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
        Case{"char_missing_from_code_page_is_found_as_utf8", "g G \xC4\x9F \xF0", "ğ", 4},
        Case{"needle_not_utf8", "\xFF\xFF", "\xFF", -1},
        Case{"uppercase_needle_byte_never_matches", "Raven raven RAVEN", "Raven", -1},
        Case{"several_occurrences_first_wins", "one RAVEN two raven", "raven", 4},
        Case{"overlapping_occurrences", "aaAAa", "aaa", 0},
        Case{"empty_needle_matches_first_byte", "abc", "", 0},
        Case{"empty_needle_empty_file", "", "", -1}),
    testing::PrintToStringParamName());

TEST(Matcher, CarriesThePatternBytesLessOne) {
  // The longest spelling counts: UTF-16 takes two bytes a character, and in
  // UTF-8 the Kelvin sign three for "k".
  EXPECT_EQ(Matcher("raven").carry(), 9u);
  EXPECT_EQ(Matcher("kk").carry(), 5u);
  EXPECT_EQ(Matcher("éa").carry(), 3u);
  EXPECT_EQ(Matcher("a").carry(), 1u);
  EXPECT_EQ(Matcher("").carry(), 0u);
  EXPECT_EQ(Matcher("ğğğ").carry(), 5u);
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
      "ab", "aAbB", "eE ", "thisTLEWAite \r\n", "\xC9\xE9\x8A\x9A\x9F\xFF\x8C\x9C\xD7\xF7" "aA", allBytes(),
      // Accented letters among ASCII ones, as UTF-8 bytes too: needles with
      // a run that Windows-1252 and UTF-8 spell alike.
      "\xE9\xC9\xC3\xA9\x89kKaA-"};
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

// The three readings of a file, by its bytes.
std::string utf16(std::u16string_view text, bool bigEndian, bool withMark = true) {
  std::string out = withMark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
  for (char16_t u : text) {
    const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
    out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
  }
  return out;
}

struct ReadingCase {
  const char* name;
  std::string file;
  std::string needle;  // as Start leaves it: lowercased UTF-8
  bool found;
};

void PrintTo(const ReadingCase& c, std::ostream* os) { *os << c.name; }

class MatcherReading : public testing::TestWithParam<ReadingCase> {};

TEST_P(MatcherReading, FindsTheStringInEachReading) {
  const ReadingCase& c = GetParam();
  ASSERT_EQ(naiveFind(c.file, c.needle) >= 0, c.found) << "the table row contradicts the rule";
  for (const auto kernel : kernels()) {
    SCOPED_TRACE(kernelName(kernel));
    const Matcher m(c.needle, kernel);
    EXPECT_EQ(findInExact(m, c.file) >= 0, c.found);
    for (const std::size_t fresh : {std::size_t{1}, std::size_t{3}, c.file.size() + 1})
      EXPECT_EQ(findStreaming(m, c.file, [&] { return fresh; }) >= 0, c.found) << "chunks of " << fresh;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, MatcherReading,
    testing::Values(
        ReadingCase{"ascii_cp1252", "The RAVEN", "raven", true},
        ReadingCase{"ascii_utf8", "\xEF\xBB\xBFThe RAVEN", "raven", true},
        ReadingCase{"ascii_utf16le", utf16(u"The RAVEN", false), "raven", true},
        ReadingCase{"ascii_utf16be", utf16(u"The RAVEN", true), "raven", true},
        ReadingCase{"ascii_utf16_without_mark_is_not_read_so", utf16(u"The RAVEN", false, false), "raven", false},
        ReadingCase{"mueller_utf8_capitals", "Herr M\xC3\x9CLLER", "müller", true},
        ReadingCase{"mueller_utf8_small", "Herr m\xC3\xBCller", "müller", true},
        ReadingCase{"mueller_cp1252", "Herr M\xDCLLER", "müller", true},
        ReadingCase{"mueller_utf16le", utf16(u"Herr MÜLLER", false), "müller", true},
        ReadingCase{"athens_utf8", "\xCE\x91\xCE\x98\xCE\x97\xCE\x9D\xCE\x91", "αθηνα", true},
        ReadingCase{"athens_utf16le", utf16(u"ΑΘΗΝΑ", false), "αθηνα", true},
        ReadingCase{"athens_utf16be", utf16(u"ΑΘΗΝΑ", true), "αθηνα", true},
        ReadingCase{"moscow_utf8", "\xD0\x9C\xD0\x9E\xD0\xA1\xD0\x9A\xD0\x92\xD0\x90", "москва", true},
        ReadingCase{"moscow_utf16le", utf16(u"МОСКВА", false), "москва", true},
        ReadingCase{"moscow_utf16be", utf16(u"МОСКВА", true), "москва", true},
        // р and Р differ in both bytes; their byte sets also let Ѐ and Ѡ through.
        ReadingCase{"cyrillic_er_cases_are_not_mixed_bytes", "\xD0\x80\xD1\xA0", "рр", false},
        ReadingCase{"g_breve_lacks_a_cp1252_form_but_utf8", "da\xC4\x9F", "dağ", true},
        ReadingCase{"g_breve_utf16", utf16(u"DAĞ", true), "dağ", true},
        ReadingCase{"utf16_needs_even_offsets", "\xFF\xFE" "a\x00" "\x00r\x00a\x00", "ra", false},
        // A capital spelt in another number of bytes than its small letter.
        ReadingCase{"dotted_capital_i_utf8", "Welcome to \xC4\xB0STANBUL", "istanbul", true},
        ReadingCase{"dotted_capital_i_utf16le", utf16(u"Welcome to İSTANBUL", false), "istanbul", true},
        ReadingCase{"kelvin_sign_utf8", "\xE2\x84\xAA" "ELVIN", "kelvin", true},
        ReadingCase{"angstrom_sign_utf8", "10 \xE2\x84\xAB", "10 å", true},
        ReadingCase{"ohm_sign_utf8", "\xE2\x84\xA6MEGA", "ωmega", true},
        ReadingCase{"capital_sharp_s_utf8", "STRA\xE1\xBA\x9E" "E", "straße", true},
        ReadingCase{"capital_sharp_s_utf16be", utf16(u"STRAẞE", true), "straße", true},
        ReadingCase{"kelvin_sign_is_not_read_so_in_cp1252", "\x80\x84\xAA", "k", false},
        ReadingCase{"kelvin_sign_cut_off_by_the_end", "\xE2\x84", "k", false},
        ReadingCase{"kelvin_then_accent_both_readings", "x\xE2\x84\xAA\xC3\x89", "ké", true},
        ReadingCase{"invalid_utf8_does_not_match", "m\xC3\xC3\xBCller", "müller", false},
        ReadingCase{"utf8_truncated_sequence", "m\xC3", "mü", false}),
    testing::PrintToStringParamName());

// Needles of thousands of characters whose letters take two lengths (i and
// İ, k and the Kelvin sign), against files of long runs of them: the
// characters before the run are checked once, and a chunk whose checks cost
// too much is searched by characters.
std::string repeated(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t k = 0; k < times; ++k) out += piece;
  return out;
}

struct LongCase {
  const char* name;
  std::string file;
  std::string needle;  // as Start leaves it
};

void PrintTo(const LongCase& c, std::ostream* os) { *os << c.name; }

class MatcherLongNeedle : public testing::TestWithParam<LongCase> {};

TEST_P(MatcherLongNeedle, AgreesWithTheRuleOnEveryKernel) {
  const LongCase& c = GetParam();
  const std::int64_t expected = naiveFind(c.file, c.needle);
  for (const auto kernel : kernels()) {
    SCOPED_TRACE(kernelName(kernel));
    const Matcher m(c.needle, kernel);
    EXPECT_EQ(findInExact(m, c.file), expected);
    for (const std::size_t fresh : {std::size_t{997}, std::size_t{1} << 16})
      EXPECT_EQ(findStreaming(m, c.file, [&] { return fresh; }), expected) << "chunks of " << fresh;
  }
}

const std::string kDottedI = "\xC4\xB0", kKelvin = "\xE2\x84\xAA";

INSTANTIATE_TEST_SUITE_P(
    Table, MatcherLongNeedle,
    testing::Values(
        LongCase{"i_2000_then_x_against_an_x_every_100_bytes", repeated(repeated("I", 99) + "x", 300),
                 repeated("i", 2000) + "x"},
        LongCase{"i_2000_then_x_found_in_capitals_of_both_lengths",
                 repeated(repeated("i", 99) + "x", 100) + repeated(kDottedI + "I", 1000) + "X", repeated("i", 2000) + "x"},
        LongCase{"i_3000_against_runs_one_short", repeated(repeated("I", 2999) + "x", 10) + repeated("i", 3000),
                 repeated("i", 3000)},
        LongCase{"i_3000_against_runs_one_short_in_dotted_capitals",
                 repeated(repeated(kDottedI, 2999) + "x", 5) + repeated(kDottedI, 2999), repeated("i", 3000)},
        LongCase{"ik_1500_in_turn_with_kelvin_signs", repeated(repeated("IK", 749) + "x", 10) + repeated("i" + kKelvin, 750),
                 repeated("ik", 750)},
        LongCase{"ik_1500_in_a_utf16_file",
                 "\xFF\xFE" + repeated(std::string("I\0", 2) + std::string("\x2A\x21", 2), 1499) +
                     std::string("i\0", 2) + std::string("x\0", 2) + repeated(std::string("i\0k\0", 4), 750),
                 repeated("ik", 750)},
        LongCase{"ik_1500_absent_from_a_utf16be_file",
                 "\xFE\xFF" + repeated(std::string("\0I\0K", 4), 1400) + std::string("\0x", 2) +
                     repeated(std::string("\0I\0K", 4), 749),
                 repeated("ik", 750)}),
    testing::PrintToStringParamName());

// A long needle of letters of two lengths: the longest occurrence counts
// for the carry (İ takes two bytes in UTF-8, the Kelvin sign three, every
// character two in UTF-16).
TEST(MatcherLongNeedle, CarriesTheLongestSpelling) {
  EXPECT_EQ(Matcher(repeated("i", 100000)).carry(), 200000u - 1);
  EXPECT_EQ(Matcher(repeated("ik", 50000)).carry(), 250000u - 1);
  const Matcher m(repeated("ik", 50000) + "x");
  EXPECT_EQ(m.findIn(repeated("IK", 50000) + "X"), 0);
  EXPECT_EQ(m.findIn(repeated("IK", 49999) + "X"), -1);
}

// Files of long runs of one letter in its forms, and needles of that letter
// repeated, with now and then another: places of the run are dense and each
// check long, so chunks are searched by characters as well as by the run.
TEST(MatcherDifferential, AgreesWithTheRuleWhereChecksCostMost) {
  const std::vector<std::vector<std::string>> forms = {
      {"a", "A"}, {"i", "I", kDottedI}, {"k", "K", kKelvin}, {"i", "I", kDottedI, "k", "K", kKelvin}};
  std::mt19937 rng(77);
  const auto below = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  for (int round = 0; round < 300; ++round) {
    const std::vector<std::string>& letters = forms[below(forms.size())];
    const std::size_t period = 5 + below(200);
    std::string file;
    for (std::size_t n = below(3000); n > 0; --n) file += below(period) == 0 ? "x" : letters[below(letters.size())];
    std::string needle;
    for (std::size_t n = 1 + below(2 * period); n > 0; --n)
      needle += below(3 * period) == 0 ? "x" : lowercase(letters[below(letters.size())]);
    const bool utf16File = below(4) == 0;
    const std::string searched = utf16File ? utf16(QString::fromStdString(file).toStdU16String(), below(2) == 0) : file;
    const std::int64_t expected = naiveFind(searched, needle);
    for (const auto kernel : kernels()) {
      const Matcher matcher(needle, kernel);
      SCOPED_TRACE(testing::Message() << "round " << round << ", " << kernelName(kernel) << ", needle of "
                                      << needle.size() << " bytes");
      ASSERT_EQ(findInExact(matcher, searched), expected);
      ASSERT_EQ(findStreaming(matcher, searched, [&] { return 64 + below(2000); }), expected);
    }
  }
}

// A UTF-8 character split by a chunk boundary, at every place.
TEST(MatcherReading, SequenceSplitAcrossChunks) {
  const std::string file = "xx" "M\xC3\x9CLLER" "yy";
  const Matcher m("müller");
  for (std::size_t first = 1; first < file.size(); ++first) {
    bool firstChunk = true;
    EXPECT_EQ(findStreaming(m, file,
                            [&] {
                              const std::size_t fresh = firstChunk ? first : file.size();
                              firstChunk = false;
                              return fresh;
                            }),
              2)
        << "first chunk of " << first;
  }
}

// The code page's lowercase table is the one mapping Start lowercases with.
TEST(Lowercase, AgreesWithTheCodePageTable) {
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    EXPECT_EQ(lowercaseChar(cp1252::toUnicode(byte)), cp1252::toUnicode(cp1252::toLower(byte))) << "byte " << b;
  }
}

TEST(Lowercase, MapsEachCharacterToOne) {
  EXPECT_EQ(lowercase("\xC4\xB0STANBUL"), "istanbul");  // not i and a combining dot
  EXPECT_EQ(lowercase("\xE2\x84\xAA"), "k");
  EXPECT_EQ(lowercase("STRA\xE1\xBA\x9E" "E"), "stra\xC3\x9F" "e");
  EXPECT_EQ(lowercase("\xC3\x89lo\xC3\x8F" "se"), "\xC3\xA9lo\xC3\xAF" "se");
  EXPECT_EQ(lowercase("a\0B"s), "a\0b"s);
  EXPECT_EQ(lowercase("\xEF\xBB\xBF" "A"), "\xEF\xBB\xBF" "a");  // U+FEFF is kept
}

// Whatever the user types as a file spells it is found there: every
// character, lowercased as Start does, in UTF-8 and UTF-16 files and, where
// the code page has it, in a Windows-1252 file.
TEST(Lowercase, AnyCharacterTypedAsTheFileSpellsItIsFound) {
  for (char32_t c = 1; c < 0x20000; ++c) {
    if (QChar::isSurrogate(c)) continue;
    const QString typed = QStringView(QChar::fromUcs4(c)).toString();
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<unsigned>(c));
    const std::string needle = lowercase(typed.toStdString());
    ASSERT_FALSE(needle.empty());
    const Matcher m(needle);
    ASSERT_EQ(m.findIn(typed.toStdString()), 0);
    // The byte-order mark may hold it in another reading first.
    ASSERT_GE(m.findIn(utf16(typed.toStdU16String(), false)), 0);
    ASSERT_GE(m.findIn(utf16(typed.toStdU16String(), true)), 0);
    if (const auto byte = cp1252::fromUnicode(c)) {
      ASSERT_EQ(m.findIn(std::string(1, static_cast<char>(*byte))), 0);
    }
  }
}

// The check reads the characters before the run backwards, which finds one
// occurrence only because no form of a character ends another (nor begins
// one, for the forward reading): so for every character, in every reading.
TEST(Lowercase, NoFormOfACharacterBeginsOrEndsAnother) {
  const auto endsWith = [](const Form& a, const Form& b) {
    return std::equal(b.bytes.begin(), b.bytes.begin() + b.length, a.bytes.begin() + (a.length - b.length));
  };
  const auto beginsWith = [](const Form& a, const Form& b) {
    return std::equal(b.bytes.begin(), b.bytes.begin() + b.length, a.bytes.begin());
  };
  for (char32_t c = 1; c < 0x20000; ++c) {
    if (QChar::isSurrogate(c)) continue;
    const std::string needle = lowercase(QStringView(QChar::fromUcs4(c)).toString().toStdString());
    for (const Reading r : {Reading::Cp1252, Reading::Utf8, Reading::Utf16LE, Reading::Utf16BE}) {
      const auto spelling = spell(needle, r);
      if (!spelling) continue;
      const CharForms& forms = (*spelling)[0];
      for (const Form& a : forms)
        for (const Form& b : forms)
          if (&a != &b && b.length <= a.length) {
            ASSERT_FALSE(endsWith(a, b) || beginsWith(a, b))
                << "U+" << std::hex << static_cast<unsigned>(c) << " in reading " << static_cast<int>(r);
          }
    }
  }
}

TEST(MatcherDifferential, AgreesWithTheRuleOnUnicodeFiles) {
  // Letters whose cases fold in one byte, in two, not at all, in every reading.
  // The capitals of another length (İ, the Kelvin, Ångström and Ohm signs,
  // ẞ) against their small letters.
  const std::vector<std::u16string> letters = {
      u"a", u"A", u"k", u"K", u"ü", u"Ü", u"р", u"Р", u"σ", u"Σ", u"ς", u"ğ", u"Ğ", u"Ѐ", u"Ѡ", u"\u212A",
      u" ", u"\U0001F600", u"i", u"I", u"\u0130", u"å", u"\u212B", u"ω", u"\u2126", u"ß", u"\u1E9E", u"é", u"-"};
  std::mt19937 rng(4);
  const auto below = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  for (int round = 0; round < 2000; ++round) {
    // UTF-8; UTF-8 with some letters in Windows-1252, so that occurrences in
    // both readings meet in one file; UTF-16 in either byte order.
    const std::size_t encoding = below(4);
    std::u16string text;
    std::string eightBit;
    for (std::size_t n = below(300); n > 0; --n) {
      const std::u16string& letter = letters[below(letters.size())];
      text += letter;
      const std::string utf8 = QString::fromStdU16String(letter).toStdString();
      const auto cp1252 = cp1252::encode(utf8);
      eightBit += encoding == 1 && cp1252 && below(2) == 0 ? *cp1252 : utf8;
    }
    std::u16string needleText;
    if (below(2) == 0 && text.size() > 2) {
      const std::size_t from = below(text.size() - 1);
      needleText = text.substr(from, 1 + below(std::min<std::size_t>(6, text.size() - from)));
    } else {
      for (std::size_t n = 1 + below(4); n > 0; --n) needleText += letters[below(letters.size())];
    }
    const QString needleQ = QString::fromStdU16String(needleText);
    if (needleQ.isEmpty() || needleQ.back().isHighSurrogate()) continue;  // split pair
    const std::string needle = lowercase(needleQ.toStdString());
    const std::string file = encoding < 2 ? eightBit : utf16(text, encoding == 3);
    const std::int64_t expected = naiveFind(file, needle);
    for (const auto kernel : kernels()) {
      const Matcher matcher(needle, kernel);
      SCOPED_TRACE(testing::Message() << "round " << round << ", " << kernelName(kernel) << ", encoding "
                                      << encoding);
      ASSERT_EQ(findInExact(matcher, file), expected);
      ASSERT_EQ(findStreaming(matcher, file, [&] { return 1 + below(40); }), expected);
    }
  }
}

}  // namespace
}  // namespace trawl
