#pragma once
// The vector kernels' entry points. A kernel finds where a short run of byte
// sets occurs in a block of bytes, rarest positions first. Each kernel lives
// in its own file, compiled for its instruction set, and shares no inline
// code with the others: what it reads is plain data.

#include <cstddef>
#include <cstdint>

namespace trawl {

struct ScanFilter {
  const std::uint64_t* sets;  // four words a position: the bytes the run accepts there
  std::size_t length;         // positions in the run
  // 256 entries each, nonzero for the bytes accepted at `first` and `second`,
  // for the scalar scan.
  const unsigned char* firstTable;
  const unsigned char* secondTable;
  // The two positions tested first (the same one twice when the run has no
  // second) and their bytes (a lone byte twice); usable by the vector
  // kernels only when `vector` is set.
  std::size_t first, second;
  unsigned char firstBytes[2], secondBytes[2];
  bool vector;
  // Further positions of at most two bytes each, rarest first, that narrow
  // the candidates in the same vector steps.
  const std::size_t* refine;
  const unsigned char* refineBytes;  // two a position
  std::size_t refineCount;
  bool refineCoversRun;  // first, second and refine are every position
};

// Decides on a place where the run occurs; `state` is the caller's.
struct Confirm {
  bool (*accept)(void* state, std::size_t at);
  void* state;
};

// The first x in [from, to] where the run occurs at data + x and `confirm`
// (when given) accepts x; -1 when there is none. Needs to + length <= n, and
// reads nothing outside [data, data + n).
using ScanFn = std::int64_t (*)(const ScanFilter&, const unsigned char* data, std::size_t n, std::size_t from,
                                std::size_t to, const Confirm* confirm);

std::int64_t scanPortable(const ScanFilter&, const unsigned char*, std::size_t, std::size_t, std::size_t,
                          const Confirm*);
#if defined(__x86_64__)
std::int64_t scanSse2(const ScanFilter&, const unsigned char*, std::size_t, std::size_t, std::size_t,
                      const Confirm*);
std::int64_t scanAvx2(const ScanFilter&, const unsigned char*, std::size_t, std::size_t, std::size_t,
                      const Confirm*);
#endif

}  // namespace trawl
