#include "search/bytefilter.h"

#include <algorithm>
#include <optional>
#include <tuple>

namespace trawl {
namespace {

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

// How common the bytes of a set are, together.
unsigned scoreOf(const ByteSet& set) {
  unsigned score = 0;
  for (int w = 0; w < 4; ++w)
    for (auto word = set.words()[w]; word != 0; word &= word - 1) score += kByteFrequency[64 * w + std::countr_zero(word)];
  return score;
}

double rateOf(unsigned score) { return std::min(1.0, score / 10000.0); }

// A position the vector kernels can test: at most two bytes. Counted bit by
// bit, as a long needle asks it of many sets and the build assumes no
// population-count instruction.
bool isSmall(const ByteSet& set) {
  int n = 0;
  for (auto word : set.words())
    for (; word != 0 && n <= 2; word &= word - 1) ++n;
  return n <= 2;
}

std::array<unsigned char, 2> asPair(const std::vector<unsigned char>& members) {
  return {members.front(), members.back()};
}

}  // namespace

std::vector<unsigned char> ByteSet::members() const {
  std::vector<unsigned char> out;
  for (int w = 0; w < 4; ++w)
    for (auto word = bits_[w]; word != 0; word &= word - 1)
      out.push_back(static_cast<unsigned char>(64 * w + std::countr_zero(word)));
  return out;
}

ByteFilter::ByteFilter(std::vector<ByteSet> run) : run_(std::move(run)) {
  const std::size_t m = run_.size();
  for (const ByteSet& s : run_) words_.insert(words_.end(), s.words().begin(), s.words().end());

  std::vector<std::vector<unsigned char>> members(m);
  std::vector<unsigned> score(m, 0);
  for (std::size_t i = 0; i < m; ++i) {
    members[i] = run_[i].members();
    score[i] = scoreOf(run_[i]);
  }
  const auto small = [&](std::size_t i) { return isSmall(run_[i]); };
  passRate_ = rate(run_).passRate;

  std::optional<std::size_t> first;
  for (std::size_t i = 0; i < m; ++i)
    if (small(i) && (!first || score[i] < score[*first])) first = i;
  const auto makeTables = [&] {
    tables_.assign(512, 0);
    for (int b = 0; b < 256; ++b) {
      tables_[b] = run_[first_].has(static_cast<unsigned char>(b));
      tables_[256 + b] = run_[second_].has(static_cast<unsigned char>(b));
    }
  };
  if (!first) {
    // No position fits the vector kernels: the scalar scan tests the rarest.
    first_ = second_ = static_cast<std::size_t>(std::min_element(score.begin(), score.end()) - score.begin());
    makeTables();
    return;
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

  first_ = *first;
  second_ = second.value_or(*first);
  makeTables();
  firstBytes_ = asPair(members[first_]);
  secondBytes_ = asPair(members[second_]);
  vector_ = true;
  for (std::size_t i = 0; i < m; ++i)
    if (i != first_ && i != second_ && small(i)) refine_.push_back(i);
  std::stable_sort(refine_.begin(), refine_.end(), [&](std::size_t a, std::size_t b) { return score[a] < score[b]; });
  for (const std::size_t i : refine_) {
    refineBytes_.push_back(members[i].front());
    refineBytes_.push_back(members[i].back());
  }
}

ByteFilter::Rater::Position ByteFilter::Rater::position(const ByteSet& set) { return {scoreOf(set), isSmall(set)}; }

// The positions that the constructor picks: the two rarest that the vector
// kernels can test, else the rarest of all for the scalar scan.
void ByteFilter::Rater::add(Position p) {
  lowestOfAll_ = std::min(lowestOfAll_, p.score);
  if (!p.small) return;
  if (!lowest_ || p.score < *lowest_) {
    next_ = lowest_;
    lowest_ = p.score;
  } else if (!next_ || p.score < *next_) {
    next_ = p.score;
  }
}

ByteFilter::Rating ByteFilter::Rater::rating() const {
  if (!lowest_) return {false, rateOf(lowestOfAll_)};
  return {true, next_ ? rateOf(*lowest_) * rateOf(*next_) : rateOf(*lowest_)};
}

ByteFilter::Rating ByteFilter::rate(const std::vector<ByteSet>& run) {
  Rater rater;
  for (const ByteSet& set : run) rater.add(Rater::position(set));
  return rater.rating();
}

ScanFilter ByteFilter::view() const {
  ScanFilter f{};
  f.sets = words_.data();
  f.length = run_.size();
  f.firstTable = tables_.data();
  f.secondTable = tables_.data() + 256;
  f.first = first_;
  f.second = second_;
  f.firstBytes[0] = firstBytes_[0];
  f.firstBytes[1] = firstBytes_[1];
  f.secondBytes[0] = secondBytes_[0];
  f.secondBytes[1] = secondBytes_[1];
  f.vector = vector_;
  f.refine = refine_.data();
  f.refineBytes = refineBytes_.data();
  f.refineCount = refine_.size();
  f.refineCoversRun = vector_ && refine_.size() + (first_ == second_ ? 1 : 2) == run_.size();
  return f;
}

}  // namespace trawl
