#pragma once
// Byte sets, how common each byte is, and the choice of the rare positions
// that a kernel tests first.

#include <array>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "search/kernel.h"

namespace trawl {

class ByteSet {
 public:
  void add(unsigned char b) { bits_[b >> 6] |= std::uint64_t{1} << (b & 63); }
  bool has(unsigned char b) const { return (bits_[b >> 6] >> (b & 63)) & 1; }
  int size() const {
    int n = 0;
    for (auto word : bits_) n += std::popcount(word);
    return n;
  }
  std::vector<unsigned char> members() const;
  const std::array<std::uint64_t, 4>& words() const { return bits_; }
  ByteSet& operator|=(const ByteSet& other) {
    for (int w = 0; w < 4; ++w) bits_[w] |= other.bits_[w];
    return *this;
  }
  bool operator==(const ByteSet&) const = default;

 private:
  std::array<std::uint64_t, 4> bits_{};
};

// A run of byte sets and the order in which a kernel tests it.
class ByteFilter {
 public:
  // The rarest positions of the run, by a table of how common bytes are in
  // prose. An empty run, or one with an empty set, is not allowed.
  explicit ByteFilter(std::vector<ByteSet> run);

  // What the filter of a run would be like, worked out without making it:
  // whether the vector kernels run it, and its passRate().
  struct Rating {
    bool vector;
    double passRate;
  };
  static Rating rate(const std::vector<ByteSet>& run);

  // The same, position by position, for runs that share their positions'
  // sets: each set is rated once, however often it recurs.
  class Rater {
   public:
    struct Position {
      unsigned score;  // how common its bytes are, together
      bool small;      // at most two bytes: the vector kernels can test it
    };
    static Position position(const ByteSet& set);
    void add(Position p);
    Rating rating() const;

   private:
    // The two lowest scores of small positions, and the lowest of all.
    std::optional<unsigned> lowest_, next_;
    unsigned lowestOfAll_ = UINT_MAX;
  };

  std::size_t length() const { return run_.size(); }
  // Roughly the share of file positions that pass the two first tests.
  double passRate() const { return passRate_; }
  // The plain view the kernels read; valid while this ByteFilter lives unmoved.
  ScanFilter view() const;

 private:
  std::vector<ByteSet> run_;
  std::vector<std::uint64_t> words_;
  std::vector<unsigned char> tables_;  // first's, then second's
  std::size_t first_ = 0, second_ = 0;
  std::array<unsigned char, 2> firstBytes_{}, secondBytes_{};
  bool vector_ = false;
  std::vector<std::size_t> refine_;
  std::vector<unsigned char> refineBytes_;
  double passRate_ = 1;
};

}  // namespace trawl
