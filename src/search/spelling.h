#pragma once
// How a file may spell each character of the search string, in each reading
// of its bytes, and the one lowercase mapping that the search string and the
// file's text share.

#include <array>
#include <cstddef>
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
};

// Every form of one needle character in a reading: the characters that
// lowercase to it, whatever their length in bytes (the Kelvin sign is a form
// of "k" in UTF-8). The forms of a reading never begin one another, so at
// most one of them holds at any place.
using CharForms = std::vector<Form>;
using Spelling = std::vector<CharForms>;

// The needle (UTF-8, as Start leaves it) as a reading spells it; nothing
// when the needle is not UTF-8 or some character has no form there.
std::optional<Spelling> spell(std::string_view needleUtf8, Reading reading);

// Length in bytes of the occurrence of `spelling` at s, within `avail`
// bytes; 0 when there is none there.
std::size_t occurrenceAt(const Spelling& spelling, const unsigned char* s, std::size_t avail);

// The most bytes an occurrence of `spelling` takes.
std::size_t longestOccurrence(const Spelling& spelling);

}  // namespace trawl
