// The kernel in 16-byte vectors (SSE2, every x86-64 processor).

#if defined(__x86_64__)

#include <emmintrin.h>

#include "search/kernel_impl.h"

namespace trawl {
namespace {

struct Sse2 {
  using Vec = __m128i;
  static constexpr std::size_t kWidth = 16;
  static Vec splat(unsigned char b) { return _mm_set1_epi8(static_cast<char>(b)); }
  // The load is unaligned because a block starts wherever the scan stands, plus a filter offset.
  static Vec load(const unsigned char* s) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)); }
  static Vec eitherOf(Vec x, Vec a, Vec b) { return _mm_or_si128(_mm_cmpeq_epi8(x, a), _mm_cmpeq_epi8(x, b)); }
  static Vec both(Vec x, Vec y) { return _mm_and_si128(x, y); }
  static Vec either(Vec x, Vec y) { return _mm_or_si128(x, y); }
  // SSE2 has no whole-vector zero test, so the byte mask is compared instead.
  static bool any(Vec x) { return _mm_movemask_epi8(x) != 0; }
  // Only the low 16 bits can be set, so the shared search can shift four masks by 0, 16, 32 and 48
  // into one 64-bit word.
  static std::uint64_t bits(Vec x) { return static_cast<unsigned>(_mm_movemask_epi8(x)); }
};

}  // namespace

std::int64_t scanSse2(const ScanFilter& f, const unsigned char* data, std::size_t n, std::size_t from,
                      std::size_t to, const Confirm* confirm) {
  return scanWith<Sse2>(f, data, n, from, to, confirm);
}

}  // namespace trawl

#endif
