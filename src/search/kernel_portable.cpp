// The kernel for any processor: one position at a time.

#include "search/kernel_impl.h"

namespace trawl {

std::int64_t scanPortable(const ScanFilter& f, const unsigned char* data, std::size_t, std::size_t from,
                          std::size_t to, const Confirm* confirm) {
  return from > to ? -1 : scanScalar(f, data, from, to, confirm);
}

}  // namespace trawl
