#pragma once
// How a file may spell each character of the search string, in each reading
// of its bytes, and the one lowercase mapping that the search string and the
// file's text share.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trawl {

// How a file is read: Windows-1252 (one byte a character), UTF-8, or UTF-16
// in the byte order of the file's byte-order mark.
enum class Reading { Cp1252, Utf8, Utf16LE, Utf16BE };

// The simple (one character to one character) lowercase mapping. Windows-1252
// text folded with the code page's table is folded by this same mapping.
char32_t lowercaseChar(char32_t c);

// UTF-8 text lowercased one character at a time with lowercaseChar, as Start
// lowercases the search string. Bytes that are not UTF-8 become U+FFFD.
std::string lowercase(std::string_view utf8);

// One character as a reading spells it.
struct Form {
  std::array<unsigned char, 4> bytes{};
  std::size_t length = 0;
  bool operator==(const Form&) const = default;
};

// Every form of one needle character in a reading: the characters that
// lowercase to it, whatever their length in bytes (the Kelvin sign is a form
// of "k" in UTF-8). The forms of a reading never begin or end one another,
// so at most one of them starts, and at most one ends, at any place.
using CharForms = std::vector<Form>;

// The needle as a reading spells it, character by character. Each distinct
// character's forms are held once, so a long needle costs a few bytes a
// character whatever its letters.
class Spelling {
 public:
  std::size_t size() const { return chars_.size(); }
  const CharForms& operator[](std::size_t i) const { return distinct_[chars_[i]]; }
  // Which distinct character the needle has at i, numbered in order of first
  // appearance: the same numbers in every reading of one needle.
  std::uint32_t charId(std::size_t i) const { return chars_[i]; }
  // The distinct characters, by their numbers.
  const std::u32string& distinctChars() const { return distinctChars_; }
  bool operator==(const Spelling&) const = default;

 private:
  friend std::optional<Spelling> spell(std::string_view, Reading);
  std::vector<std::uint32_t> chars_;
  std::vector<CharForms> distinct_;
  std::u32string distinctChars_;
};

// The needle (UTF-8, as Start leaves it) as a reading spells it; nothing
// when the needle is not UTF-8 or some character has no form there.
std::optional<Spelling> spell(std::string_view needleUtf8, Reading reading);

// What spanAfter and spanBefore give where the characters are not there.
inline constexpr std::size_t kNoSpan = static_cast<std::size_t>(-1);

// Bytes that characters [from, size()) of `spelling` take at s, within
// `avail` bytes; kNoSpan when they are not there. `looked` grows by the
// characters compared.
std::size_t spanAfter(const Spelling& spelling, std::size_t from, const unsigned char* s, std::size_t avail,
                      std::size_t& looked);

// Bytes that characters [0, to) take ending just before s, within the
// `before` bytes before it; kNoSpan when they are not there. Read backwards,
// one way only, as the forms never end one another.
std::size_t spanBefore(const Spelling& spelling, std::size_t to, const unsigned char* s, std::size_t before,
                       std::size_t& looked);

// One character of a file in a reading, lowercased with lowercaseChar, and
// the bytes it takes; `length` 0 where the bytes at s spell no character
// within `avail` (a stray UTF-8 byte, a lone surrogate, a cut sequence).
struct ReadChar {
  char32_t lower = 0;
  std::size_t length = 0;
};
ReadChar readChar(Reading reading, const unsigned char* s, std::size_t avail);

// The most bytes an occurrence of `spelling` takes.
std::size_t longestOccurrence(const Spelling& spelling);

}  // namespace trawl
