/*
 * Turns a search string into the byte sequences that may stand for its characters in one encoding,
 * and matches file bytes against them. spell decodes the needle, finds for each distinct character
 * those that lowercase to it, and encodes them as forms. spanAfter and spanBefore then walk these
 * forms forwards or backwards from a place in the file, while readChar goes the other way, from
 * bytes to one lowercased character. Both directions fold through lowercaseChar, so the needle
 * must arrive lowercased: a capital such as "K" has no form, and spell gives nothing.
 */
#include "search/spelling.h"

#include <algorithm>
#include <span>
#include <tuple>
#include <unordered_map>

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringDecoder>

#include "util/codepage.h"

namespace trawl {
namespace {

// The characters that lowercase to c. Besides its capital and title-case
// forms, a few capitals share a small letter with another; the tests check
// this list against every character.
std::vector<char32_t> formsOf(char32_t c) {
  struct Shared {
    char32_t capital, small;
  };
  static constexpr Shared kShared[] = {
      {0x0130, U'i'}, {0x03F4, 0x03B8}, {0x1E9E, 0x00DF}, {0x2126, 0x03C9}, {0x212A, U'k'}, {0x212B, 0x00E5},
  };
  std::vector<char32_t> chars;
  const auto add = [&](char32_t x) {
    // The mapping is checked back because a capital need not return to c: U+017F uppercases to
    // "S", which lowercases to "s". The second test drops a title case equal to the capital. For
    // "k" the list ends as k, K and U+212A.
    if (lowercaseChar(x) == c && std::find(chars.begin(), chars.end(), x) == chars.end()) chars.push_back(x);
  };
  add(c);
  add(QChar::toUpper(c));
  add(QChar::toTitleCase(c));
  for (const Shared& s : kShared)
    if (s.small == c) add(s.capital);
  return chars;
}

// The bytes that the code page's table lowercases to c: the inverse of the
// table, made once, so that spelling a character costs no pass over the page.
std::span<const unsigned char> cp1252Bytes(char32_t c) {
  struct Entry {
    char32_t lower;
    unsigned char byte;
  };
  static const std::array<Entry, 256> inverse = [] {
    std::array<Entry, 256> t{};
    for (int b = 0; b < 256; ++b) {
      const auto byte = static_cast<unsigned char>(b);
      t[b] = {lowercaseChar(cp1252::toUnicode(byte)), byte};
    }
    std::sort(t.begin(), t.end(), [](const Entry& x, const Entry& y) { return x.lower < y.lower; });
    return t;
  }();
  // Runs parallel to inverse, so a range of positions there is the same range here and can be
  // returned as a span. Both arrays are static, which keeps the span valid after the return.
  static const std::array<unsigned char, 256> bytes = [] {
    std::array<unsigned char, 256> t{};
    for (std::size_t k = 0; k < t.size(); ++k) t[k] = inverse[k].byte;
    return t;
  }();
  // The order looks at lower alone, so the 0 in the key is a filler. "a" finds 0x41 and 0x61, in
  // no set order; a character outside the page gives an empty span.
  const auto [lo, hi] = std::equal_range(inverse.begin(), inverse.end(), Entry{c, 0},
                                         [](const Entry& x, const Entry& y) { return x.lower < y.lower; });
  return {bytes.data() + (lo - inverse.begin()), static_cast<std::size_t>(hi - lo)};
}

Form utf8Form(char32_t c) {
  Form f;
  auto& out = f.bytes;
  if (c < 0x80) {
    out[0] = static_cast<unsigned char>(c);
    f.length = 1;
  } else if (c < 0x800) {
    out[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
    out[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    f.length = 2;
  } else if (c < 0x10000) {
    // U+212A becomes E2 84 AA: its top 4 bits, then two groups of 6.
    out[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
    out[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    f.length = 3;
  } else {
    out[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
    out[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    f.length = 4;
  }
  return f;
}

Form utf16Form(char32_t c, bool bigEndian) {
  Form f;
  const auto put = [&](std::size_t at, char16_t unit) {
    // The low byte goes second in big-endian order, first otherwise: U+1F600, the units D83D DE00,
    // is 3D D8 00 DE in little-endian.
    f.bytes[at + (bigEndian ? 1 : 0)] = static_cast<unsigned char>(unit & 0xFF);
    f.bytes[at + (bigEndian ? 0 : 1)] = static_cast<unsigned char>(unit >> 8);
  };
  if (!QChar::requiresSurrogates(c)) {
    put(0, static_cast<char16_t>(c));
    f.length = 2;
  } else {
    put(0, QChar::highSurrogate(c));
    put(2, QChar::lowSurrogate(c));
    f.length = 4;
  }
  return f;
}

// Whether the form's bytes are at s: compared here rather than by memcmp,
// which costs a call for one to four bytes.
bool sameBytes(const Form& f, const unsigned char* s) {
  // Reads up to f.length bytes at s, so callers check first that this many are there.
  for (std::size_t k = 0; k < f.length; ++k)
    if (f.bytes[k] != s[k]) return false;
  return true;
}

// UTF-8 text as it stands: a leading U+FEFF is a character like any other.
QString fromUtf8(std::string_view utf8) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
  return decoder(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

// The characters of valid UTF-8 text; nothing otherwise.
std::optional<std::u32string> decodeUtf8(std::string_view utf8) {
  const QString text = fromUtf8(utf8);
  // Invalid bytes decode to U+FFFD, which encodes as EF BF BD, so the round trip no longer
  // matches. A needle that really holds U+FFFD passes.
  if (text.toUtf8() != QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size()))) return std::nullopt;
  return text.toStdU32String();
}

}  // namespace

char32_t lowercaseChar(char32_t c) {
  // Qt leaves U+0130 as it is because its full lowercase is two characters;
  // its simple lowercase is "i".
  return c == 0x130 ? U'i' : QChar::toLower(c);
}

std::string lowercase(std::string_view utf8) {
  QString out;
  for (const char32_t c : fromUtf8(utf8).toStdU32String()) out += QStringView(QChar::fromUcs4(lowercaseChar(c)));
  return out.toStdString();
}

std::optional<Spelling> spell(std::string_view needleUtf8, Reading reading) {
  const auto needle = decodeUtf8(needleUtf8);
  if (!needle) return std::nullopt;
  Spelling spelling;
  spelling.chars_.reserve(needle->size());
  std::unordered_map<char32_t, std::uint32_t> ids;
  for (const char32_t c : *needle) {
    // The id is the index the forms will get in distinct_, so each added character must push
    // exactly one entry below or end the call. "kick" gives the ids 0, 1, 2, 0.
    const auto [it, added] = ids.try_emplace(c, static_cast<std::uint32_t>(spelling.distinct_.size()));
    spelling.chars_.push_back(it->second);
    if (!added) continue;
    CharForms forms;
    if (reading == Reading::Cp1252) {
      for (const unsigned char b : cp1252Bytes(c)) forms.push_back(Form{{b}, 1});
    } else {
      for (const char32_t x : formsOf(c))
        forms.push_back(reading == Reading::Utf8 ? utf8Form(x) : utf16Form(x, reading == Reading::Utf16BE));
    }
    if (forms.empty()) return std::nullopt;
    // One order for every reading, so that equal spellings compare equal.
    std::sort(forms.begin(), forms.end(), [](const Form& a, const Form& b) {
      // Bytes past the length are zero in every form, so comparing whole arrays is well defined.
      return std::tie(a.length, a.bytes) < std::tie(b.length, b.bytes);
    });
    spelling.distinct_.push_back(std::move(forms));
    spelling.distinctChars_ += c;
  }
  return spelling;
}

std::size_t spanAfter(const Spelling& spelling, std::size_t from, const unsigned char* s, std::size_t avail,
                      std::size_t& looked) {
  std::size_t at = 0;
  for (std::size_t i = from; i < spelling.size(); ++i) {
    ++looked;
    const CharForms& forms = spelling[i];
    // at never exceeds avail, so the subtraction cannot wrap; the length test must come before the
    // bytes are read. The first form that fits is final, with no backtracking, as no other can
    // start there.
    const auto holds = [&](const Form& f) { return f.length <= avail - at && sameBytes(f, s + at); };
    const auto form = std::find_if(forms.begin(), forms.end(), holds);
    if (form == forms.end()) return kNoSpan;
    at += form->length;
  }
  return at;
}

std::size_t spanBefore(const Spelling& spelling, std::size_t to, const unsigned char* s, std::size_t before,
                       std::size_t& looked) {
  std::size_t back = 0;
  // Tests before decrementing, so the unsigned index stops at 0 and an empty prefix gives 0 bytes.
  for (std::size_t i = to; i-- > 0;) {
    ++looked;
    const CharForms& forms = spelling[i];
    const auto holds = [&](const Form& f) { return f.length <= before - back && sameBytes(f, s - back - f.length); };
    const auto form = std::find_if(forms.begin(), forms.end(), holds);
    if (form == forms.end()) return kNoSpan;
    back += form->length;
  }
  return back;
}

ReadChar readChar(Reading reading, const unsigned char* s, std::size_t avail) {
  if (avail == 0) return {};
  if (reading == Reading::Cp1252) return {lowercaseChar(cp1252::toUnicode(s[0])), 1};
  if (reading == Reading::Utf8) {
    const unsigned char lead = s[0];
    if (lead < 0x80) return {lowercaseChar(lead), 1};
    // The lead byte's high bits give the length; continuation bytes (80 to BF) and F8 upwards give
    // 0.
    const std::size_t n = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || n > avail) return {};
    // The mask keeps the lead's payload: 5, 4 or 3 bits for n of 2, 3 or 4. E2 84 AA builds 2,
    // 0x84, then 0x212A, and returns "k" with length 3.
    char32_t c = lead & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
      if ((s[k] & 0xC0) != 0x80) return {};
      c = c << 6 | (s[k] & 0x3F);
    }
    // Overlong forms and surrogates are not UTF-8.
    constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    // Without the minimum, C1 81 would read as "A". The upper limit is needed because four bytes
    // can encode up to 0x1FFFFF.
    if (c < kSmallest[n] || c > 0x10FFFF || QChar::isSurrogate(c)) return {};
    return {lowercaseChar(c), n};
  }
  const bool bigEndian = reading == Reading::Utf16BE;
  const auto unit = [&](std::size_t k) -> char16_t {
    return static_cast<char16_t>(bigEndian ? s[k] << 8 | s[k + 1] : s[k + 1] << 8 | s[k]);
  };
  if (avail < 2) return {};
  const char16_t u = unit(0);
  if (!QChar::isSurrogate(u)) return {lowercaseChar(u), 2};
  // The avail test stands before unit(2), which reads bytes 2 and 3. A low surrogate in first
  // place is refused too.
  if (!QChar::isHighSurrogate(u) || avail < 4 || !QChar::isLowSurrogate(unit(2))) return {};
  return {lowercaseChar(QChar::surrogateToUcs4(u, unit(2))), 4};
}

std::size_t longestOccurrence(const Spelling& spelling) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < spelling.size(); ++i) {
    const CharForms& forms = spelling[i];
    std::size_t longest = 0;
    // Forms of one character differ in length, so the longest counts: "ok" in UTF-8 gives 1 + 3 =
    // 4, though plain letters take 2.
    for (const Form& f : forms) longest = std::max(longest, f.length);
    n += longest;
  }
  return n;
}

}  // namespace trawl
