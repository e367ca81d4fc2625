/*
 * Converts between Windows-1252 bytes and UTF-8 and supplies a lowercase table for the code page.
 * Both directions go through single code points and share one table for 0x80-0x9F; outside that
 * range byte and code point are equal. Decoding accepts any input, while encoding gives up on the
 * whole text at the first character it cannot convert.
 */
#include "util/codepage.h"

namespace trawl::cp1252 {
namespace {

// 0x80-0x9F; the unassigned five keep their C1 control value.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

std::array<unsigned char, 256> makeLowerTable() {
  std::array<unsigned char, 256> t{};
  for (int b = 0; b < 256; ++b) t[b] = static_cast<unsigned char>(b);
  for (int b = 'A'; b <= 'Z'; ++b) t[b] = static_cast<unsigned char>(b + 32);
  // Capitals and small letters lie 32 apart here as well, as in 0xC0 to 0xE0. 0xD7 is the
  // multiplication sign, which would otherwise turn into the division sign at 0xF7.
  for (int b = 0xC0; b <= 0xDE; ++b)
    if (b != 0xD7) t[b] = static_cast<unsigned char>(b + 32);
  t[0x8A] = 0x9A;  // Š š
  t[0x8C] = 0x9C;  // Œ œ
  t[0x8E] = 0x9E;  // Ž ž
  t[0x9F] = 0xFF;  // Ÿ ÿ
  return t;
}

// Three bytes are the most it writes, which is enough because no character of the code page lies
// above U+FFFF.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

char32_t toUnicode(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : byte;
}

std::optional<unsigned char> fromUnicode(char32_t ch) {
  if (ch < 0x80 || (ch >= 0xA0 && ch < 0x100)) return static_cast<unsigned char>(ch);
  // The unassigned five are found here as themselves, so U+0081 gives 0x81, but U+0080 is not in
  // the table and gives nothing.
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == ch) return static_cast<unsigned char>(0x80 + i);
  return std::nullopt;
}

const std::array<unsigned char, 256>& lowerTable() {
  static const std::array<unsigned char, 256> table = makeLowerTable();
  return table;
}

std::string decode(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char b : bytes) appendUtf8(out, toUnicode(b));
  return out;
}

std::optional<std::string> encode(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // Number of continuation bytes the lead announces; -1 for a stray continuation byte or a lead
    // of 0xF8 and above.
    const int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || utf8.size() - i <= static_cast<std::size_t>(extra)) return std::nullopt;
    // The mask keeps the lead's payload bits. For E2 82 AC, extra is 2 and the mask 0x0F, leaving
    // 2; the loop then makes 0x82 and 0x20AC, which becomes byte 0x80.
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto cont = static_cast<unsigned char>(utf8[i + k]);
      if ((cont & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (cont & 0x3F);
    }
    constexpr char32_t kSmallest[4] = {0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[extra]) return std::nullopt;  // overlong form
    // Surrogates and values beyond U+10FFFF need no check of their own, as the code page has no
    // byte for them.
    const auto byte = fromUnicode(c);
    if (!byte) return std::nullopt;
    out += static_cast<char>(*byte);
    i += extra + 1;
  }
  return out;
}

}  // namespace trawl::cp1252
