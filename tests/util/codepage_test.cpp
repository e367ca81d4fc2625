/*
 * Checks the conversion between UTF-8 and single cp1252 bytes, and the lowercasing done on those
 * bytes. Expected values are mostly written as characters and turned into bytes by encode, so the
 * lowercase test relies on encode, which the later tests check by round trips over all 256 bytes
 * and by malformed input.
 */
#include "util/codepage.h"

#include <gtest/gtest.h>

#include <set>

namespace trawl::cp1252 {
namespace {

// A failed encode is recorded and gives an empty string, so the caller goes on with that instead
// of reading an empty optional.
std::string bytes(std::string_view utf8) {
  const auto encoded = encode(utf8);
  EXPECT_TRUE(encoded.has_value()) << utf8;
  return encoded.value_or("");
}

TEST(CodePage, LowercasesEveryCasedPairAndNothingElse) {
  // Written as characters, so the pairs are checked independently of byte values.
  const std::string upper = bytes("ABCDEFGHIJKLMNOPQRSTUVWXYZÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞŠŒŽŸ");
  const std::string lower = bytes("abcdefghijklmnopqrstuvwxyzàáâãäåæçèéêëìíîïðñòóôõöøùúûüýþšœžÿ");
  ASSERT_EQ(upper.size(), lower.size());

  // Starts with each byte mapped to itself, then overrides the cased pairs. Comparing all 256
  // entries thus also catches a byte that is lowercased but should not be.
  std::array<unsigned char, 256> expected{};
  for (int b = 0; b < 256; ++b) expected[b] = static_cast<unsigned char>(b);
  for (std::size_t i = 0; i < upper.size(); ++i)
    expected[static_cast<unsigned char>(upper[i])] = static_cast<unsigned char>(lower[i]);

  for (int b = 0; b < 256; ++b)
    EXPECT_EQ(int{toLower(static_cast<unsigned char>(b))}, int{expected[b]}) << "byte " << b << " " << decode(std::string(1, static_cast<char>(b)));

  // Signs, lowercase-only letters and the unassigned bytes stay as they are.
  for (const char* same : {"×", "÷", "ß", "µ", "ÿ", "€", "\xC2\x81"}) {
    const auto byte = static_cast<unsigned char>(bytes(same).at(0));
    EXPECT_EQ(int{toLower(byte)}, int{byte}) << same;
  }
}

TEST(CodePage, EveryByteIsOneCharacterAndComesBack) {
  std::set<char32_t> seen;
  std::string all;
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    seen.insert(toUnicode(byte));
    EXPECT_EQ(fromUnicode(toUnicode(byte)), byte) << "byte " << b;
    all += static_cast<char>(byte);
  }
  // 256 different characters mean that no two bytes share one, without which the way back could
  // not be unique.
  EXPECT_EQ(seen.size(), 256u);
  EXPECT_EQ(encode(decode(all)), all);

  EXPECT_EQ(decode("\x80\x9F\x81\xFF"), "€Ÿ\xC2\x81ÿ");
  // The length is given so that the NUL and what follows it are part of the text.
  EXPECT_EQ(decode(std::string_view("a\0\r\n", 4)), std::string_view("a\0\r\n", 4));
}

// One bad sequence refuses the whole text: "a" followed by a lone lead byte gives nullopt, not
// "a". The overlong forms would otherwise pass as a slash. Empty text is valid and gives an empty
// string, which differs from nullopt.
TEST(CodePage, EncodeRefusesWhatTheCodePageCannotHold) {
  const struct {
    const char* name;
    std::string_view utf8;
  } cases[] = {
      {"character beyond the code page", "Ā"},
      {"C1 control the euro sign displaced", "\xC2\x80"},
      {"four-byte character", "\xF0\x9F\x98\x80"},
      {"lone continuation byte", "\x80"},
      {"cut-off sequence", "a\xC3"},
      {"bad continuation", "\xC3\x28"},
      {"overlong slash", "\xC0\xAF"},
      {"overlong three-byte", "\xE0\x80\xAF"},
      {"five-byte lead", "\xF8\x88\x80\x80\x80"},
      {"surrogate", "\xED\xA0\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(encode(c.utf8), std::nullopt) << c.name;
  EXPECT_EQ(encode(""), "");
}

}  // namespace
}  // namespace trawl::cp1252
