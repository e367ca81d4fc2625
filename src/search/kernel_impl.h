#pragma once
// The search a kernel runs, written once over a vector-operations type V:
//   Vec, kWidth (bytes a vector), splat(b), load(p), eitherOf(x, a, b) (bytes
//   of x equal to a or b), both(x, y), either(x, y), any(x), bits(x) (one bit
//   a byte, kWidth bits).
// Each kernel file includes this header once. Everything here has internal
// linkage, so each file's copy is compiled for that file's instruction set
// alone and no other file can be linked to it; it calls no inline code of
// any other header for the same reason.
//
// 64 candidates at a time go through three phases, by how much of the run
// still fits before the end:
//  1. the whole run: the two filter positions give a mask of candidates and
//     the refine positions narrow it in the same vector steps, so a dense
//     stretch of candidates costs a few compares a position, not a check each;
//  2. only the filter positions: each candidate is checked on its own;
//  3. the last positions, one at a time.

#include <cstddef>
#include <cstdint>

#include "search/kernel.h"

namespace trawl {
namespace {

inline bool inSet(const std::uint64_t* set, unsigned char b) { return (set[b >> 6] >> (b & 63)) & 1; }

inline bool runAt(const ScanFilter& f, const unsigned char* s) {
  for (std::size_t i = 0; i < f.length; ++i)
    if (!inSet(f.sets + 4 * i, s[i])) return false;
  return true;
}

inline bool accepted(const ScanFilter& f, const unsigned char* data, std::size_t x, const Confirm* confirm) {
  return runAt(f, data + x) && (confirm == nullptr || confirm->accept(confirm->state, x));
}

inline std::size_t lowestBit(std::uint64_t bits) { return static_cast<std::size_t>(__builtin_ctzll(bits)); }

template <bool kPair>
std::int64_t scanScalarWith(const ScanFilter& f, const unsigned char* data, std::size_t from, std::size_t to,
                            const Confirm* confirm) {
  const unsigned char* s1 = data + f.first;
  const unsigned char* s2 = data + f.second;
  const unsigned char* t1 = f.firstTable;
  const unsigned char* t2 = f.secondTable;
  for (std::size_t x = from; x <= to; ++x)
    if (t1[s1[x]] && (!kPair || t2[s2[x]]) && accepted(f, data, x, confirm)) return static_cast<std::int64_t>(x);
  return -1;
}

std::int64_t scanScalar(const ScanFilter& f, const unsigned char* data, std::size_t from, std::size_t to,
                        const Confirm* confirm) {
  return f.first != f.second ? scanScalarWith<true>(f, data, from, to, confirm)
                             : scanScalarWith<false>(f, data, from, to, confirm);
}

// Bit j: s[j] is a or b, for j < 64.
template <class V>
inline std::uint64_t eq64(const unsigned char* s, typename V::Vec a, typename V::Vec b) {
  std::uint64_t bits = 0;
#pragma GCC unroll 4
  for (std::size_t q = 0; q < 64 / V::kWidth; ++q)
    bits |= V::bits(V::eitherOf(V::load(s + q * V::kWidth), a, b)) << (q * V::kWidth);
  return bits;
}

template <class V>
struct FilterVecs {
  const unsigned char* s1;
  const unsigned char* s2;
  typename V::Vec a1, b1, a2, b2;
};

// Bit j: position pos + j passes the filter.
template <class V, bool kPair>
inline std::uint64_t filter64(const FilterVecs<V>& f, std::size_t pos) {
  constexpr std::size_t kVecs = 64 / V::kWidth;
  typename V::Vec h[kVecs];
#pragma GCC unroll 4
  for (std::size_t q = 0; q < kVecs; ++q) {
    h[q] = V::eitherOf(V::load(f.s1 + pos + q * V::kWidth), f.a1, f.b1);
    if constexpr (kPair) h[q] = V::both(h[q], V::eitherOf(V::load(f.s2 + pos + q * V::kWidth), f.a2, f.b2));
  }
  // Pairwise, so that the ORs do not wait on one another.
  typename V::Vec any[kVecs];
#pragma GCC unroll 4
  for (std::size_t q = 0; q < kVecs; ++q) any[q] = h[q];
#pragma GCC unroll 4
  for (std::size_t width = kVecs / 2; width > 0; width /= 2)
#pragma GCC unroll 4
    for (std::size_t q = 0; q < width; ++q) any[q] = V::either(any[q], any[q + width]);
  if (!V::any(any[0])) return 0;
  std::uint64_t bits = 0;
#pragma GCC unroll 4
  for (std::size_t q = 0; q < kVecs; ++q) bits |= V::bits(h[q]) << (q * V::kWidth);
  return bits;
}

template <class V, bool kPair>
std::int64_t scanVector(const ScanFilter& f, const unsigned char* data, std::size_t n, std::size_t from,
                        std::size_t to, const Confirm* confirm) {
  const FilterVecs<V> vecs{data + f.first,
                           data + f.second,
                           V::splat(f.firstBytes[0]),
                           V::splat(f.firstBytes[1]),
                           V::splat(f.secondBytes[0]),
                           V::splat(f.secondBytes[1])};
  // The refine bytes, spread across vectors once rather than in every block
  // (a spread takes several instructions without AVX2).
  constexpr std::size_t kHeld = 16;
  typename V::Vec heldA[kHeld], heldB[kHeld];
  const std::size_t held = f.refineCount < kHeld ? f.refineCount : kHeld;
  for (std::size_t i = 0; i < held; ++i) {
    heldA[i] = V::splat(f.refineBytes[2 * i]);
    heldB[i] = V::splat(f.refineBytes[2 * i + 1]);
  }
  const bool exact = confirm == nullptr && f.refineCoversRun;
  std::size_t pos = from;
  // Blocks whose 64 candidates all lie in [from, to]; from <= to here.
  if (to - pos >= 63) {
    const std::size_t last = to - 63;
    for (; pos <= last; pos += 64) {
      std::uint64_t found = filter64<V, kPair>(vecs, pos);
      for (std::size_t i = 0; found != 0 && i < held; ++i)
        found &= eq64<V>(data + pos + f.refine[i], heldA[i], heldB[i]);
      for (std::size_t i = held; found != 0 && i < f.refineCount; ++i)
        found &= eq64<V>(data + pos + f.refine[i], V::splat(f.refineBytes[2 * i]), V::splat(f.refineBytes[2 * i + 1]));
      if (found == 0) continue;
      if (exact) return static_cast<std::int64_t>(pos + lowestBit(found));
      for (; found != 0; found &= found - 1) {
        const std::size_t x = pos + lowestBit(found);
        if ((f.refineCoversRun || runAt(f, data + x)) && (confirm == nullptr || confirm->accept(confirm->state, x)))
          return static_cast<std::int64_t>(x);
      }
    }
  }
  const std::size_t reach = (f.first > f.second ? f.first : f.second) + 64;
  if (n >= reach) {
    for (const std::size_t stop = n - reach; pos <= stop && pos <= to; pos += 64) {
      for (std::uint64_t found = filter64<V, kPair>(vecs, pos); found != 0; found &= found - 1) {
        const std::size_t x = pos + lowestBit(found);
        if (x > to) return -1;
        if (accepted(f, data, x, confirm)) return static_cast<std::int64_t>(x);
      }
    }
  }
  return pos <= to ? scanScalar(f, data, pos, to, confirm) : -1;
}

template <class V>
std::int64_t scanWith(const ScanFilter& f, const unsigned char* data, std::size_t n, std::size_t from,
                      std::size_t to, const Confirm* confirm) {
  if (from > to) return -1;
  if (!f.vector) return scanScalar(f, data, from, to, confirm);
  return f.first != f.second ? scanVector<V, true>(f, data, n, from, to, confirm)
                             : scanVector<V, false>(f, data, n, from, to, confirm);
}

}  // namespace
}  // namespace trawl
