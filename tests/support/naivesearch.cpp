#include "support/naivesearch.h"

#include <QByteArray>
#include <QChar>
#include <QString>

#include <functional>
#include <string>

#include "search/spelling.h"
#include "util/codepage.h"

namespace trawl::test {
namespace {

// The rule itself: at each position, the piece of the file as long as the
// needle (shorter at the end), lowercased, equals the needle. Compared byte
// by byte up to the first that differs, so that a needle of thousands stays
// cheap to check against.
std::int64_t naiveCp1252(std::string_view file, std::string_view needleUtf8) {
  const auto needle = cp1252::encode(needleUtf8);
  if (!needle) return -1;
  for (std::size_t p = 0; p < file.size(); ++p) {
    if (file.size() - p < needle->size()) break;
    std::size_t k = 0;
    while (k < needle->size() && static_cast<char>(cp1252::toLower(static_cast<unsigned char>(file[p + k]))) == (*needle)[k])
      ++k;
    if (k == needle->size()) return static_cast<std::int64_t>(p);
  }
  return -1;
}

// One character of a Unicode reading at `at`: its code point and length in
// bytes, or length 0 where the bytes spell none.
struct Decoded {
  char32_t c = 0;
  std::size_t length = 0;
};

Decoded decodeUtf8(std::string_view s, std::size_t at) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[at + k]); };
  const std::size_t left = s.size() - at;
  const unsigned char lead = b(0);
  const std::size_t n = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
  if (n == 0 || n > left) return {};
  char32_t c = n == 1 ? lead : lead & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(k) & 0xC0) != 0x80) return {};
    c = c << 6 | (b(k) & 0x3F);
  }
  constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kSmallest[n] || c > 0x10FFFF || QChar::isSurrogate(c)) return {};
  return {c, n};
}

Decoded decodeUtf16(std::string_view s, std::size_t at, bool bigEndian) {
  const auto unit = [&](std::size_t k) -> char16_t {
    const auto lo = static_cast<unsigned char>(s[at + k + (bigEndian ? 1 : 0)]);
    const auto hi = static_cast<unsigned char>(s[at + k + (bigEndian ? 0 : 1)]);
    return static_cast<char16_t>(hi << 8 | lo);
  };
  if (s.size() - at < 2) return {};
  const char16_t u = unit(0);
  if (!QChar::isSurrogate(u)) return {u, 2};
  if (!QChar::isHighSurrogate(u) || s.size() - at < 4 || !QChar::isLowSurrogate(unit(2))) return {};
  return {QChar::surrogateToUcs4(u, unit(2)), 4};
}

// The same rule in a Unicode reading: each character of the file, under the
// simple lowercase mapping, is the needle's, however many bytes either takes.
std::int64_t naiveUnicode(std::string_view file, const std::u32string& needle,
                          const std::function<Decoded(std::size_t)>& decode, std::size_t step) {
  for (std::size_t p = 0; p < file.size(); p += step) {
    std::size_t q = p;
    bool all = true;
    for (char32_t c : needle) {
      const Decoded d = q < file.size() ? decode(q) : Decoded{};
      if (d.length == 0 || lowercaseChar(d.c) != c) {
        all = false;
        break;
      }
      q += d.length;
    }
    if (all) return static_cast<std::int64_t>(p);
  }
  return -1;
}

}  // namespace

std::int64_t naiveFind(std::string_view file, std::string_view needleUtf8) {
  std::int64_t best = naiveCp1252(file, needleUtf8);
  const auto consider = [&](std::int64_t at) {
    if (at >= 0 && (best < 0 || at < best)) best = at;
  };
  const QByteArray bytes(needleUtf8.data(), static_cast<qsizetype>(needleUtf8.size()));
  const QString text = QString::fromUtf8(bytes);
  if (text.isEmpty() || text.toUtf8() != bytes) return best;  // not valid UTF-8: no Unicode reading
  const std::u32string needle = text.toStdU32String();
  consider(naiveUnicode(file, needle, [&](std::size_t at) { return decodeUtf8(file, at); }, 1));
  if (file.size() >= 2 && (file.substr(0, 2) == "\xFF\xFE" || file.substr(0, 2) == "\xFE\xFF")) {
    const bool bigEndian = file[0] == '\xFE';
    consider(naiveUnicode(file, needle, [&](std::size_t at) { return decodeUtf16(file, at, bigEndian); }, 2));
  }
  return best;
}

}  // namespace trawl::test
