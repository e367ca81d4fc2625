#include "search/matcher.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <array>
#include <bit>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QChar>
#include <QString>

#include "util/codepage.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// A pattern is a sequence of small sets of accepted bytes: the needle as one
// reading of the file spells it (Windows-1252, UTF-8, or UTF-16 in one byte
// order), case folded. The search tests two rare positions of it against
// their sets for 64 file positions at a time, in 16- or 32-byte vectors, and
// checks the few that pass in full.

namespace trawl {
namespace {

class ByteSet {
 public:
  void add(unsigned char b) { bits_[b >> 6] |= std::uint64_t{1} << (b & 63); }
  bool has(unsigned char b) const { return (bits_[b >> 6] >> (b & 63)) & 1; }
  int size() const {
    int n = 0;
    for (auto word : bits_) n += std::popcount(word);
    return n;
  }
  std::vector<unsigned char> members() const {
    std::vector<unsigned char> out;
    for (int w = 0; w < 4; ++w)
      for (auto word = bits_[w]; word != 0; word &= word - 1)
        out.push_back(static_cast<unsigned char>(64 * w + std::countr_zero(word)));
    return out;
  }

 private:
  std::array<std::uint64_t, 4> bits_{};
};

// How common each byte is in English prose with CRLF line breaks, roughly,
// in parts per ten thousand. Only the order matters: it picks the positions
// least likely to pass the prefilter.
constexpr std::array<std::uint16_t, 256> kByteFrequency = [] {
  std::array<std::uint16_t, 256> f{};
  for (auto& x : f) x = 1;
  for (int b = 0x21; b < 0x7F; ++b) f[b] = 3;
  constexpr std::uint16_t kLetters[26] = {650, 120, 220, 340, 1020, 180, 160, 490, 560, 10, 60, 330, 200,
                                          560, 600, 150, 8,   490, 520, 740,  230, 80,  190, 15,  160, 6};
  for (int i = 0; i < 26; ++i) {
    f['a' + i] = kLetters[i];
    f['A' + i] = static_cast<std::uint16_t>(kLetters[i] / 16 + 1);
  }
  for (int b = '0'; b <= '9'; ++b) f[b] = 25;
  f[' '] = 1700;
  f['\r'] = f['\n'] = 160;
  f['.'] = f[','] = 90;
  f['\''] = f['"'] = f['-'] = 20;
  f['\t'] = 5;
  f[0xE9] = 8;  // é, the commonest accented letter
  for (int b : {0xE0, 0xE2, 0xE7, 0xE8, 0xEA, 0xF4, 0xF6, 0xFC}) f[b] = 3;
  return f;
}();

// How a file is read for a pattern.
enum class Reading { Cp1252, Utf8, Utf16LE, Utf16BE };

// One character of the needle as a reading spells it: every form of it that
// lowercases to it, in the same number of bytes.
struct CharForms {
  std::size_t length = 0;
  std::vector<std::array<unsigned char, 4>> forms;
};

struct BytePattern {
  std::vector<ByteSet> sets;  // one per byte
  Reading reading = Reading::Cp1252;
  // Set only where the byte sets accept more than the forms do (a letter
  // whose cases differ in more than one byte, as Cyrillic р and Р).
  std::vector<CharForms> chars;

  // The prefilter positions (the same one twice when there is no second) and
  // their accepted bytes (a lone byte twice). The vector kernels need both
  // sets to hold at most two bytes.
  std::size_t first = 0;
  std::size_t second = 0;
  std::array<unsigned char, 2> firstBytes{};
  std::array<unsigned char, 2> secondBytes{};
  bool vectorFilter = false;
  bool filterIsExact = false;  // the filter positions cover the whole pattern

  // When every set holds at most two bytes: each position's bytes as two
  // rows, padded to whole 16-byte blocks, for the vector checks; and the
  // positions besides the filter's, rarest first.
  std::vector<unsigned char> row0;
  std::vector<unsigned char> row1;
  std::vector<std::size_t> refineOrder;

  std::size_t length() const { return sets.size(); }
};

std::array<unsigned char, 2> asPair(const std::vector<unsigned char>& members) {
  return {members.front(), members.back()};
}

// Nothing when some position accepts no byte: the pattern cannot occur.
std::optional<BytePattern> makePattern(std::vector<ByteSet> sets) {
  if (std::any_of(sets.begin(), sets.end(), [](const ByteSet& s) { return s.size() == 0; }))
    return std::nullopt;
  BytePattern p;
  p.sets = std::move(sets);
  const std::size_t m = p.length();
  if (m == 0) return p;

  std::vector<std::vector<unsigned char>> members(m);
  std::vector<unsigned> score(m, 0);
  bool allSmall = true;
  for (std::size_t i = 0; i < m; ++i) {
    members[i] = p.sets[i].members();
    for (auto b : members[i]) score[i] += kByteFrequency[b];
    allSmall = allSmall && members[i].size() <= 2;
  }
  const auto small = [&](std::size_t i) { return members[i].size() <= 2; };

  std::optional<std::size_t> first;
  for (std::size_t i = 0; i < m; ++i)
    if (small(i) && (!first || score[i] < score[*first])) first = i;
  if (!first) {
    // No position fits the vector kernels: the scalar scan tests the rarest.
    p.first = p.second = static_cast<std::size_t>(std::min_element(score.begin(), score.end()) - score.begin());
    return p;
  }
  // The second position: rarest again; on a tie a different byte, then the
  // farthest, as the least correlated with the first.
  const auto distance = [&](std::size_t i) { return i > *first ? i - *first : *first - i; };
  const auto key = [&](std::size_t i) {
    return std::make_tuple(score[i], members[i] == members[*first], m - distance(i));
  };
  std::optional<std::size_t> second;
  for (std::size_t i = 0; i < m; ++i)
    if (i != *first && small(i) && (!second || key(i) < key(*second))) second = i;

  p.first = *first;
  p.second = second.value_or(*first);
  p.firstBytes = asPair(members[p.first]);
  p.secondBytes = asPair(members[p.second]);
  p.vectorFilter = true;
  p.filterIsExact = m == 1 || (m == 2 && p.first != p.second);
  if (allSmall) {
    const std::size_t padded = (m + 15) / 16 * 16;
    p.row0.assign(padded, 0);
    p.row1.assign(padded, 0);
    for (std::size_t i = 0; i < m; ++i) {
      p.row0[i] = members[i].front();
      p.row1[i] = members[i].back();
      if (i != p.first && i != p.second) p.refineOrder.push_back(i);
    }
    std::stable_sort(p.refineOrder.begin(), p.refineOrder.end(),
                     [&](std::size_t a, std::size_t b) { return score[a] < score[b]; });
  }
  return p;
}

bool verifyScalar(const BytePattern& p, const unsigned char* s) {
  for (std::size_t i = 0; i < p.length(); ++i)
    if (!p.sets[i].has(s[i])) return false;
  return true;
}

// The first candidate in [pos, last] whose first filter byte is accepted
// and that `verify` confirms.
template <class Verify>
std::int64_t scanScalar(const BytePattern& p, const unsigned char* data, std::size_t pos, std::size_t last,
                        Verify verify) {
  const ByteSet& filter = p.sets[p.first];
  for (std::size_t c = pos; c <= last; ++c)
    if (filter.has(data[c + p.first]) && verify(data + c)) return static_cast<std::int64_t>(c);
  return -1;
}

#if defined(__x86_64__)

// Equal bytes of s[k, k+16) and the rows at k, as a 16-bit mask.
inline unsigned rowMatch(const BytePattern& p, const unsigned char* s, std::size_t k) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k));
  const __m128i r0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p.row0.data() + k));
  const __m128i r1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p.row1.data() + k));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, r0), _mm_cmpeq_epi8(x, r1))));
}

// Whether the pattern occurs at s; `end` bounds the readable bytes.
bool verifySse2(const BytePattern& p, const unsigned char* s, const unsigned char* end) {
  if (p.row0.empty()) return verifyScalar(p, s);
  const std::size_t m = p.length();
  if (m < 16) {
    if (end - s < 16) return verifyScalar(p, s);
    const unsigned want = (1u << m) - 1;
    return (rowMatch(p, s, 0) & want) == want;
  }
  std::size_t k = 0;
  for (; k + 16 <= m; k += 16)
    if (rowMatch(p, s, k) != 0xFFFF) return false;
  return k == m || rowMatch(p, s, m - 16) == 0xFFFF;
}

// The vector kernels. Each takes 64 positions at a time through three
// phases, by how much of the pattern still fits before the end:
//  1. the whole pattern: the two filter positions give a mask of candidates,
//     and the other positions, rarest first, narrow it in the same vector
//     steps until it is empty or holds exact matches, so a dense run of
//     candidates costs a few compares per position, not a check each;
//  2. only the filter positions: each candidate is checked on its own;
//  3. the last positions, one at a time.
// Loads never leave [data, data + n).

#define TRAWL_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

// Bit j: s[j] is a or b, for j < 64.
TRAWL_AVX2_INLINE std::uint64_t eqAvx2(const unsigned char* s, __m256i a, __m256i b) {
  const __m256i x0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
  const __m256i x1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 32));
  const __m256i h0 = _mm256_or_si256(_mm256_cmpeq_epi8(x0, a), _mm256_cmpeq_epi8(x0, b));
  const __m256i h1 = _mm256_or_si256(_mm256_cmpeq_epi8(x1, a), _mm256_cmpeq_epi8(x1, b));
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(h0)) |
         static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(h1))) << 32;
}

struct FilterAvx2 {
  const unsigned char* s1;
  const unsigned char* s2;
  __m256i a1, b1, a2, b2;
};

// Bit j: position pos + j passes the filter.
template <bool kPair>
TRAWL_AVX2_INLINE std::uint64_t filterAvx2(const FilterAvx2& f, std::size_t pos) {
  const unsigned char* s1 = f.s1 + pos;
  const __m256i x0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s1));
  const __m256i x1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s1 + 32));
  __m256i h0 = _mm256_or_si256(_mm256_cmpeq_epi8(x0, f.a1), _mm256_cmpeq_epi8(x0, f.b1));
  __m256i h1 = _mm256_or_si256(_mm256_cmpeq_epi8(x1, f.a1), _mm256_cmpeq_epi8(x1, f.b1));
  if constexpr (kPair) {
    const unsigned char* s2 = f.s2 + pos;
    const __m256i y0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s2));
    const __m256i y1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s2 + 32));
    h0 = _mm256_and_si256(h0, _mm256_or_si256(_mm256_cmpeq_epi8(y0, f.a2), _mm256_cmpeq_epi8(y0, f.b2)));
    h1 = _mm256_and_si256(h1, _mm256_or_si256(_mm256_cmpeq_epi8(y1, f.a2), _mm256_cmpeq_epi8(y1, f.b2)));
  }
  const __m256i any = _mm256_or_si256(h0, h1);
  if (_mm256_testz_si256(any, any)) return 0;
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(h0)) |
         static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(h1))) << 32;
}

template <bool kPair>
__attribute__((target("avx2"))) std::int64_t findAvx2(const BytePattern& p, const unsigned char* data,
                                                      std::size_t n) {
  const std::size_t m = p.length();
  const std::size_t last = n - m;
  const FilterAvx2 f{data + p.first,
                     data + p.second,
                     _mm256_set1_epi8(static_cast<char>(p.firstBytes[0])),
                     _mm256_set1_epi8(static_cast<char>(p.firstBytes[1])),
                     _mm256_set1_epi8(static_cast<char>(p.secondBytes[0])),
                     _mm256_set1_epi8(static_cast<char>(p.secondBytes[1]))};
  std::size_t pos = 0;
  if (!p.row0.empty() && n >= m + 63) {
    for (const std::size_t stop = n - m - 63; pos <= stop; pos += 64) {
      std::uint64_t found = filterAvx2<kPair>(f, pos);
      for (std::size_t i = 0; found != 0 && i < p.refineOrder.size(); ++i) {
        const std::size_t k = p.refineOrder[i];
        found &= eqAvx2(data + pos + k, _mm256_set1_epi8(static_cast<char>(p.row0[k])),
                        _mm256_set1_epi8(static_cast<char>(p.row1[k])));
      }
      if (found != 0) return static_cast<std::int64_t>(pos + static_cast<std::size_t>(std::countr_zero(found)));
    }
  }
  const std::size_t reach = std::max(p.first, p.second) + 64;
  if (n >= reach) {
    for (const std::size_t stop = n - reach; pos <= stop; pos += 64) {
      for (std::uint64_t found = filterAvx2<kPair>(f, pos); found != 0; found &= found - 1) {
        const std::size_t c = pos + static_cast<std::size_t>(std::countr_zero(found));
        if (c > last) return -1;
        if (p.filterIsExact || verifySse2(p, data + c, data + n)) return static_cast<std::int64_t>(c);
      }
    }
  }
  return scanScalar(p, data, pos, last, [&](const unsigned char* s) { return verifySse2(p, s, data + n); });
}

#undef TRAWL_AVX2_INLINE

// The same three phases in 16-byte vectors, for processors without AVX2. The
// code is repeated because GCC inlines the AVX2 primitives only into
// functions compiled for AVX2 themselves.

// Bit j: s[j] is a or b, for j < 64.
inline std::uint64_t eqSse2(const unsigned char* s, __m128i a, __m128i b) {
  std::uint64_t bits = 0;
  for (int q = 0; q < 4; ++q) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16 * q));
    const __m128i h = _mm_or_si128(_mm_cmpeq_epi8(x, a), _mm_cmpeq_epi8(x, b));
    bits |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(h))) << (16 * q);
  }
  return bits;
}

struct FilterSse2 {
  const unsigned char* s1;
  const unsigned char* s2;
  __m128i a1, b1, a2, b2;
};

template <bool kPair>
inline __m128i filterSse2Part(const FilterSse2& f, std::size_t at) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(f.s1 + at));
  __m128i h = _mm_or_si128(_mm_cmpeq_epi8(x, f.a1), _mm_cmpeq_epi8(x, f.b1));
  if constexpr (kPair) {
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(f.s2 + at));
    h = _mm_and_si128(h, _mm_or_si128(_mm_cmpeq_epi8(y, f.a2), _mm_cmpeq_epi8(y, f.b2)));
  }
  return h;
}

template <bool kPair>
inline std::uint64_t filterSse2(const FilterSse2& f, std::size_t pos) {
  const __m128i h0 = filterSse2Part<kPair>(f, pos);
  const __m128i h1 = filterSse2Part<kPair>(f, pos + 16);
  const __m128i h2 = filterSse2Part<kPair>(f, pos + 32);
  const __m128i h3 = filterSse2Part<kPair>(f, pos + 48);
  if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(h0, h1), _mm_or_si128(h2, h3))) == 0) return 0;
  const auto bits = [](__m128i h) { return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(h))); };
  return bits(h0) | bits(h1) << 16 | bits(h2) << 32 | bits(h3) << 48;
}

template <bool kPair>
std::int64_t findSse2(const BytePattern& p, const unsigned char* data, std::size_t n) {
  const std::size_t m = p.length();
  const std::size_t last = n - m;
  const FilterSse2 f{data + p.first,
                     data + p.second,
                     _mm_set1_epi8(static_cast<char>(p.firstBytes[0])),
                     _mm_set1_epi8(static_cast<char>(p.firstBytes[1])),
                     _mm_set1_epi8(static_cast<char>(p.secondBytes[0])),
                     _mm_set1_epi8(static_cast<char>(p.secondBytes[1]))};
  std::size_t pos = 0;
  if (!p.row0.empty() && n >= m + 63) {
    for (const std::size_t stop = n - m - 63; pos <= stop; pos += 64) {
      std::uint64_t found = filterSse2<kPair>(f, pos);
      for (std::size_t i = 0; found != 0 && i < p.refineOrder.size(); ++i) {
        const std::size_t k = p.refineOrder[i];
        found &= eqSse2(data + pos + k, _mm_set1_epi8(static_cast<char>(p.row0[k])),
                        _mm_set1_epi8(static_cast<char>(p.row1[k])));
      }
      if (found != 0) return static_cast<std::int64_t>(pos + static_cast<std::size_t>(std::countr_zero(found)));
    }
  }
  const std::size_t reach = std::max(p.first, p.second) + 64;
  if (n >= reach) {
    for (const std::size_t stop = n - reach; pos <= stop; pos += 64) {
      for (std::uint64_t found = filterSse2<kPair>(f, pos); found != 0; found &= found - 1) {
        const std::size_t c = pos + static_cast<std::size_t>(std::countr_zero(found));
        if (c > last) return -1;
        if (p.filterIsExact || verifySse2(p, data + c, data + n)) return static_cast<std::int64_t>(c);
      }
    }
  }
  return scanScalar(p, data, pos, last, [&](const unsigned char* s) { return verifySse2(p, s, data + n); });
}

using FindFn = std::int64_t (*)(const BytePattern&, const unsigned char*, std::size_t);

FindFn vectorFind(Matcher::Kernel kernel, bool pair) {
  if (kernel == Matcher::Kernel::Avx2) return pair ? findAvx2<true> : findAvx2<false>;
  return pair ? findSse2<true> : findSse2<false>;
}

#endif  // __x86_64__

std::int64_t findPattern(const BytePattern& p, const unsigned char* data, std::size_t n,
                         [[maybe_unused]] Matcher::Kernel kernel) {
  const std::size_t m = p.length();
  if (m == 0) return n > 0 ? 0 : -1;
  if (n < m) return -1;
  const std::size_t last = n - m;
#if defined(__x86_64__)
  if (kernel != Matcher::Kernel::Portable) {
    if (p.vectorFilter) return vectorFind(kernel, p.second != p.first)(p, data, n);
    return scanScalar(p, data, 0, last, [&](const unsigned char* s) { return verifySse2(p, s, data + n); });
  }
#endif
  return scanScalar(p, data, 0, last, [&](const unsigned char* s) { return verifyScalar(p, s); });
}

// For each byte b, the bytes the code page lowercases to b.
const std::array<ByteSet, 256>& foldsTo() {
  static const std::array<ByteSet, 256> table = [] {
    std::array<ByteSet, 256> t{};
    const auto& lower = cp1252::lowerTable();
    for (int x = 0; x < 256; ++x) t[lower[x]].add(static_cast<unsigned char>(x));
    return t;
  }();
  return table;
}

// Whether the needle's characters occur at s, form by form.
bool charsMatch(const BytePattern& p, const unsigned char* s) {
  for (const CharForms& c : p.chars) {
    if (std::none_of(c.forms.begin(), c.forms.end(),
                     [&](const auto& form) { return std::equal(form.begin(), form.begin() + c.length, s); }))
      return false;
    s += c.length;
  }
  return true;
}

// The byte order of a file that begins with a UTF-16 byte-order mark.
enum class Utf16 { Unknown, None, LE, BE };

Utf16 utf16Of(unsigned char b0, unsigned char b1) {
  if (b0 == 0xFF && b1 == 0xFE) return Utf16::LE;
  if (b0 == 0xFE && b1 == 0xFF) return Utf16::BE;
  return Utf16::None;
}

}  // namespace

struct Matcher::Compiled {
  std::vector<BytePattern> patterns;  // only those that can occur
  Kernel kernel = Kernel::Portable;
  std::size_t carry = 0;

  // The lowest offset at which some pattern that applies to this file occurs
  // wholly inside [data, data + n); `offset` is the file offset of data[0].
  std::int64_t find(const unsigned char* data, std::size_t n, std::int64_t offset, Utf16 utf16) const {
    std::int64_t best = -1;
    for (const auto& p : patterns) {
      if (!applies(p, utf16)) continue;
      // Once one pattern is found, the others need only be sought before it.
      const std::size_t within =
          best < 0 ? n : std::min(n, static_cast<std::size_t>(best) + std::max<std::size_t>(p.length(), 1) - 1);
      const std::int64_t at = findAccepted(p, data, within, offset);
      if (at >= 0 && (best < 0 || at < best)) best = at;
    }
    return best;
  }

  static bool applies(const BytePattern& p, Utf16 utf16) {
    return (p.reading != Reading::Utf16LE || utf16 == Utf16::LE) &&
           (p.reading != Reading::Utf16BE || utf16 == Utf16::BE);
  }

  // The longest pattern that applies to a file, in bytes.
  std::size_t longest(Utf16 utf16) const {
    std::size_t m = 0;
    for (const auto& p : patterns)
      if (applies(p, utf16)) m = std::max(m, p.length());
    return m;
  }

 private:
  // The first occurrence the reading accepts: UTF-16 code units begin at
  // even file offsets, and the forms of each character must hold.
  std::int64_t findAccepted(const BytePattern& p, const unsigned char* data, std::size_t n,
                            std::int64_t offset) const {
    const bool aligned = p.reading == Reading::Utf16LE || p.reading == Reading::Utf16BE;
    for (std::size_t pos = 0; pos < n;) {
      const std::int64_t at = findPattern(p, data + pos, n - pos, kernel);
      if (at < 0) return -1;
      const std::size_t c = pos + static_cast<std::size_t>(at);
      if ((!aligned || (offset + static_cast<std::int64_t>(c)) % 2 == 0) && charsMatch(p, data + c))
        return static_cast<std::int64_t>(c);
      pos = c + 1;
    }
    return -1;
  }
};

namespace {

// For each character, the others that lowercase to it (simple mapping).
const std::unordered_map<char32_t, std::vector<char32_t>>& upperForms() {
  static const auto table = [] {
    std::unordered_map<char32_t, std::vector<char32_t>> t;
    // Every cased script lies below U+20000.
    for (char32_t x = 0; x < 0x20000; ++x) {
      if (QChar::isSurrogate(x)) continue;
      const char32_t lower = QChar::toLower(x);
      if (lower != x) t[lower].push_back(x);
    }
    return t;
  }();
  return table;
}

// The forms of `c` as the file's characters may spell it: those that
// lowercase to it. A form spelt in another number of bytes (the Kelvin sign
// for k) is left out, so that every form fills the same bytes.
std::vector<char32_t> formsOf(char32_t c) {
  std::vector<char32_t> forms;
  if (QChar::toLower(c) == c) forms.push_back(c);
  if (const auto it = upperForms().find(c); it != upperForms().end())
    forms.insert(forms.end(), it->second.begin(), it->second.end());
  return forms;
}

std::size_t encodeUtf8(char32_t c, std::array<unsigned char, 4>& out) {
  if (c < 0x80) {
    out[0] = static_cast<unsigned char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
    out[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
    out[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
  out[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
  return 4;
}

std::size_t encodeUtf16(char32_t c, bool bigEndian, std::array<unsigned char, 4>& out) {
  const auto put = [&](std::size_t at, char16_t unit) {
    out[at + (bigEndian ? 1 : 0)] = static_cast<unsigned char>(unit & 0xFF);
    out[at + (bigEndian ? 0 : 1)] = static_cast<unsigned char>(unit >> 8);
  };
  if (!QChar::requiresSurrogates(c)) {
    put(0, static_cast<char16_t>(c));
    return 2;
  }
  put(0, QChar::highSurrogate(c));
  put(2, QChar::lowSurrogate(c));
  return 4;
}

// The needle as a reading spells it, or nothing when a character has no form.
std::optional<BytePattern> unicodePattern(const std::u32string& needle, Reading reading) {
  std::vector<ByteSet> sets;
  std::vector<CharForms> chars;
  bool inexact = false;
  for (char32_t c : needle) {
    const auto encode = [&](char32_t x, std::array<unsigned char, 4>& out) {
      return reading == Reading::Utf8 ? encodeUtf8(x, out) : encodeUtf16(x, reading == Reading::Utf16BE, out);
    };
    CharForms cf;
    std::array<unsigned char, 4> bytes{};
    cf.length = encode(c, bytes);
    for (char32_t x : formsOf(c))
      if (encode(x, bytes) == cf.length) cf.forms.push_back(bytes);
    if (cf.forms.empty()) return std::nullopt;
    for (std::size_t k = 0; k < cf.length; ++k) {
      ByteSet set;
      for (const auto& form : cf.forms) set.add(form[k]);
      sets.push_back(set);
    }
    // The byte sets accept exactly the forms unless two forms differ in
    // more than one byte.
    for (const auto& a : cf.forms)
      for (const auto& b : cf.forms)
        inexact = inexact || std::inner_product(a.begin(), a.begin() + cf.length, b.begin(), 0, std::plus<>(),
                                                std::not_equal_to<>()) > 1;
    chars.push_back(std::move(cf));
  }
  auto p = makePattern(std::move(sets));
  if (!p) return std::nullopt;
  p->reading = reading;
  if (inexact) p->chars = std::move(chars);
  return p;
}

}  // namespace

Matcher::Kernel Matcher::bestKernel() {
#if defined(__x86_64__)
  static const Kernel best = __builtin_cpu_supports("avx2") ? Kernel::Avx2 : Kernel::Sse2;
  return best;
#else
  return Kernel::Portable;
#endif
}

Matcher::Matcher(std::string_view needle) : Matcher(needle, bestKernel()) {}

Matcher::Matcher(std::string_view needle, Kernel kernel) : compiled_(std::make_unique<Compiled>()) {
  compiled_->kernel = std::min(kernel, bestKernel());
  if (const auto bytes = cp1252::encode(needle)) {
    std::vector<ByteSet> sets;
    sets.reserve(bytes->size());
    for (char c : *bytes) sets.push_back(foldsTo()[static_cast<unsigned char>(c)]);
    if (auto p = makePattern(std::move(sets))) compiled_->patterns.push_back(std::move(*p));
  }
  // The file may be UTF-8 or UTF-16 text as well. An ASCII needle is spelt
  // alike in Windows-1252 and UTF-8, so only other needles add a UTF-8 form;
  // the UTF-16 forms apply only to files with a byte-order mark.
  const QByteArray bytes(needle.data(), static_cast<qsizetype>(needle.size()));
  const QString text = QString::fromUtf8(bytes);
  if (!text.isEmpty() && text.toUtf8() == bytes) {
    const std::u32string chars = text.toStdU32String();
    const bool ascii = std::all_of(needle.begin(), needle.end(), [](char c) { return (c & 0x80) == 0; });
    for (Reading reading : {Reading::Utf8, Reading::Utf16LE, Reading::Utf16BE}) {
      if (reading == Reading::Utf8 && ascii) continue;
      if (auto p = unicodePattern(chars, reading)) compiled_->patterns.push_back(std::move(*p));
    }
  }
  for (const auto& p : compiled_->patterns)
    compiled_->carry = std::max(compiled_->carry, std::max<std::size_t>(p.length(), 1) - 1);
}

Matcher::~Matcher() = default;
Matcher::Matcher(Matcher&&) noexcept = default;
Matcher& Matcher::operator=(Matcher&&) noexcept = default;

Matcher::Kernel Matcher::kernel() const { return compiled_ ? compiled_->kernel : Kernel::Portable; }

std::size_t Matcher::carry() const { return compiled_ ? compiled_->carry : 0; }

std::int64_t Matcher::findIn(std::string_view haystack) const {
  FileScan scan = begin();
  const std::int64_t at = scan.feed(reinterpret_cast<const unsigned char*>(haystack.data()), haystack.size(), 0);
  return at >= 0 ? at : scan.finish();
}

std::int64_t Matcher::FileScan::feed(const unsigned char* data, std::size_t size, std::int64_t offset) {
  if (!compiled_) return -1;
  // The first two bytes of the file tell a UTF-16 file by its byte-order mark.
  const std::int64_t end = offset + static_cast<std::int64_t>(size);
  for (std::int64_t k = std::max(offset, seen_); k < 2 && k < end; ++k) head_[k] = data[k - offset];
  seen_ = std::max(seen_, std::min<std::int64_t>(2, end));
  const Utf16 utf16 = seen_ < 2 ? Utf16::Unknown : utf16Of(head_[0], head_[1]);

  std::int64_t at = compiled_->find(data, size, offset, utf16);
  if (at >= 0) at += offset;
  if (pending_ >= 0 && (at < 0 || pending_ < at)) at = pending_;
  if (at < 0) return -1;
  // A longer pattern may still begin before `at` and end past this chunk:
  // then only the next chunk tells which comes first.
  const auto longest = static_cast<std::int64_t>(compiled_->longest(utf16));
  if (at + longest > end) {
    pending_ = at;
    return -1;
  }
  pending_ = -1;
  return at;
}

std::int64_t Matcher::FileScan::finish() {
  const std::int64_t at = pending_;
  pending_ = -1;
  return at;
}

}  // namespace trawl
