#pragma once
// Windows-1252, read as a single-byte code page: every byte is one character.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace trawl::cp1252 {

// The character a byte stands for. The five bytes the code page leaves
// unassigned stand for the C1 controls of the same value (U+0081, U+008D, ...).
char32_t toUnicode(unsigned char byte);

// The byte for a character, or nothing when the code page lacks it.
std::optional<unsigned char> fromUnicode(char32_t ch);

// The code page's lowercase mapping: A-Z, À-Þ except ×, and Š Œ Ž Ÿ.
const std::array<unsigned char, 256>& lowerTable();
inline unsigned char toLower(unsigned char byte) { return lowerTable()[byte]; }

// Bytes read as Windows-1252, as UTF-8 text.
std::string decode(std::string_view bytes);

// UTF-8 text as Windows-1252 bytes; nothing when a character is missing from
// the code page or the text is not valid UTF-8.
std::optional<std::string> encode(std::string_view utf8);

}  // namespace trawl::cp1252
