// The kernel in 32-byte vectors. This file alone is compiled with -mavx2, and
// the matcher calls it only on a processor that has AVX2.

#if defined(__x86_64__)

#include <immintrin.h>

#include "search/kernel_impl.h"

namespace trawl {
namespace {

struct Avx2 {
  using Vec = __m256i;
  static constexpr std::size_t kWidth = 32;
  static Vec splat(unsigned char b) { return _mm256_set1_epi8(static_cast<char>(b)); }
  static Vec load(const unsigned char* s) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)); }
  static Vec eitherOf(Vec x, Vec a, Vec b) {
    return _mm256_or_si256(_mm256_cmpeq_epi8(x, a), _mm256_cmpeq_epi8(x, b));
  }
  static Vec both(Vec x, Vec y) { return _mm256_and_si256(x, y); }
  static Vec either(Vec x, Vec y) { return _mm256_or_si256(x, y); }
  static bool any(Vec x) { return !_mm256_testz_si256(x, x); }
  static std::uint64_t bits(Vec x) { return static_cast<std::uint32_t>(_mm256_movemask_epi8(x)); }
};

}  // namespace

std::int64_t scanAvx2(const ScanFilter& f, const unsigned char* data, std::size_t n, std::size_t from,
                      std::size_t to, const Confirm* confirm) {
  return scanWith<Avx2>(f, data, n, from, to, confirm);
}

}  // namespace trawl

#endif
