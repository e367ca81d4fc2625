#include "search/matcher.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "search/bytefilter.h"
#include "search/kernel.h"
#include "search/spelling.h"

// The needle is spelt in each reading of a file (spelling.h). The readings
// that apply to every file are searched in one pass where they share a run
// of characters spelt alike in all of them (the ASCII letters of an accented
// needle): a kernel finds that run, rarest bytes first (bytefilter.h,
// kernel.h), and each place it passes is checked against every reading's
// spelling, backwards for the characters before the run and forwards from
// it. As no form of a character ends another, each place of the run is the
// run of at most one occurrence in each reading, so a check reads each byte
// of it once, however many lengths the characters before the run may take.
// Where the checks still cost more than a few looks a byte (a needle of one
// letter repeated, in a file of long runs of it), the chunk is searched by
// characters instead, in time linear in it whatever the needle.

namespace trawl {
namespace {

bool isUtf16(Reading r) { return r == Reading::Utf16LE || r == Reading::Utf16BE; }

// The one length in bytes of every form of a character, if they share one.
std::optional<std::size_t> uniformLength(const CharForms& forms) {
  for (const Form& f : forms)
    if (f.length != forms.front().length) return std::nullopt;
  return forms.front().length;
}

// Whether byte sets taken position by position accept exactly the forms:
// not so where two forms differ in more than one byte (Cyrillic р and Р).
bool setsAreExact(const CharForms& forms, std::size_t length) {
  std::size_t product = 1;
  for (std::size_t k = 0; k < length; ++k) {
    ByteSet set;
    for (const Form& f : forms) set.add(f.bytes[k]);
    product *= static_cast<std::size_t>(set.size());
  }
  return product == forms.size();
}

struct Served {
  Reading reading;
  Spelling spelling;
};

// The run of a pass is at most this many bytes long, so that the kernel's
// work at each place is bounded whatever the needle; a longer needle is
// confirmed past its run by the check.
constexpr std::size_t kMaxRunBytes = 64;

// One scan of a chunk for one or more readings.
struct Pass {
  ByteFilter filter;
  std::vector<Served> served;
  std::size_t runBegin = 0;  // the needle character that the run begins with
  bool exact = false;        // every place the run occurs is an occurrence at the same place
  std::size_t minOffset = 0, maxOffset = 0;  // bytes from an occurrence's start to its run
  std::size_t longest = 0;  // bytes of the longest occurrence

  // How long a scan takes, with each place that passes the filter checked
  // against the spellings unless the run is all of the only one.
  double cost() const {
    return scanCost({filter.view().vector, filter.passRate()}) + (exact ? 0.0 : 50 * filter.passRate());
  }

  // How long the kernel takes, relative to one vector pass that finds no
  // candidate: the scalar scan is about ten times slower, and a block of 64
  // positions with a candidate costs about one more pass.
  static double scanCost(ByteFilter::Rating r) { return (r.vector ? 1.0 : 10.0) + 64 * r.passRate; }
};

// The fewest and the most bytes that characters [0, end) of a spelling take.
std::pair<std::size_t, std::size_t> prefixRange(const Spelling& spelling, std::size_t end) {
  std::size_t least = 0, most = 0;
  for (std::size_t i = 0; i < end; ++i) {
    const auto [shortest, longest] = std::minmax_element(spelling[i].begin(), spelling[i].end(),
                                                         [](const Form& a, const Form& b) { return a.length < b.length; });
    least += shortest->length;
    most += longest->length;
  }
  return {least, most};
}

// The pass over the given readings (one needle of `chars` characters) with
// the run that is cheapest to scan for.
Pass makePass(const std::vector<std::pair<Reading, Spelling>>& readings, std::size_t chars) {
  // A character belongs in a run when it takes one length, the same in
  // every reading: its length then, else 0. Each distinct character is
  // worked out once: its byte sets, position by position, taken alike in
  // every reading (a character of several lengths: its lead bytes alone),
  // and how rare each is.
  const Spelling& front = readings.front().second;
  struct Distinct {
    std::size_t length;  // 0: not in one length in every reading
    std::vector<ByteSet> sets;
    std::vector<ByteFilter::Rater::Position> rated;
  };
  std::vector<Distinct> distinct;
  std::vector<std::size_t> uniform(chars, 0);
  for (std::size_t i = 0; i < chars; ++i) {
    const std::uint32_t id = front.charId(i);
    if (id == distinct.size()) {
      const auto length = uniformLength(front[i]);
      bool same = length.has_value();
      for (const auto& [reading, spelling] : readings) same = same && uniformLength(spelling[i]) == length;
      Distinct d{same ? *length : 0, {}, {}};
      for (std::size_t k = 0; k < std::max<std::size_t>(d.length, 1); ++k) {
        ByteSet set;
        for (const auto& [reading, spelling] : readings)
          for (const Form& f : spelling[i]) set.add(f.bytes[k]);
        d.sets.push_back(set);
        d.rated.push_back(ByteFilter::Rater::position(set));
      }
      distinct.push_back(std::move(d));
    }
    uniform[i] = distinct[id].length;
  }
  // A run: characters [begin, end) in one length alike in every reading, or
  // the lead bytes of character `begin` alone.
  struct Choice {
    std::size_t begin, end;
    bool leadOnly;
  };
  const auto positions = [&](const Choice& c, const auto& visit) {
    for (std::size_t i = c.begin; i < c.end; ++i) {
      const Distinct& d = distinct[front.charId(i)];
      for (std::size_t k = 0; k < (c.leadOnly ? 1 : d.length); ++k) visit(d, k);
    }
  };
  // Runs are rated without making their filters: a long needle has many.
  std::optional<Choice> best;
  std::size_t bestLength = 0;
  double bestCost = 0;
  const auto consider = [&](Choice c) {
    ByteFilter::Rater rater;
    std::size_t length = 0;
    positions(c, [&](const Distinct& d, std::size_t k) {
      rater.add(d.rated[k]);
      ++length;
    });
    const double cost = Pass::scanCost(rater.rating());
    if (!best || cost < bestCost || (cost == bestCost && length > bestLength)) {
      best = c;
      bestLength = length;
      bestCost = cost;
    }
  };
  // The lead bytes of a character that varies in length are the same
  // choice wherever it recurs: the first place of each is tried.
  std::vector<bool> leadTried(distinct.size(), false);
  for (std::size_t i = 0; i < chars;) {
    if (!uniform[i]) {
      if (!leadTried[front.charId(i)]) consider({i, i + 1, true});
      leadTried[front.charId(i)] = true;
      ++i;
      continue;
    }
    std::size_t end = i, bytes = 0;
    while (end < chars && uniform[end] && (end == i || bytes + uniform[end] <= kMaxRunBytes)) bytes += uniform[end++];
    consider({i, end, false});
    i = end;
  }
  std::vector<ByteSet> bestSets;
  positions(*best, [&](const Distinct& d, std::size_t k) { bestSets.push_back(d.sets[k]); });

  Pass pass{ByteFilter(std::move(bestSets)), {}, best->begin, false, SIZE_MAX, 0, 0};
  for (const auto& [reading, spelling] : readings) {
    const auto [least, most] = prefixRange(spelling, best->begin);
    pass.minOffset = std::min(pass.minOffset, least);
    pass.maxOffset = std::max(pass.maxOffset, most);
    pass.longest = std::max(pass.longest, longestOccurrence(spelling));
    pass.served.push_back({reading, spelling});
  }
  bool setsExact = true;
  for (std::size_t i = 0; i < chars && setsExact; ++i) setsExact = setsAreExact(front[i], front[i].front().length);
  pass.exact = readings.size() == 1 && !isUtf16(readings.front().first) && !best->leadOnly && best->begin == 0 &&
               best->end == chars && pass.filter.view().refineCoversRun && setsExact;
  return pass;
}

// The needle as its characters alone, numbered as the spellings number them:
// Knuth, Morris and Pratt's search over a reading's characters.
class ByCharacters {
 public:
  explicit ByCharacters(const Spelling& spelling) : needle_(spelling.size()), failure_(spelling.size(), 0) {
    for (std::size_t i = 0; i < needle_.size(); ++i) needle_[i] = spelling.charId(i);
    const std::u32string& chars = spelling.distinctChars();
    small_.fill(kNone);
    for (std::size_t id = 0; id < chars.size(); ++id) {
      if (chars[id] < small_.size()) small_[chars[id]] = static_cast<std::uint32_t>(id);
      else large_.emplace(chars[id], static_cast<std::uint32_t>(id));
    }
    for (int b = 0; b < 256; ++b) {
      const auto byte = static_cast<unsigned char>(b);
      byteIds_[b] = numberOf(readChar(Reading::Cp1252, &byte, 1).lower);
    }
    // failure_[q]: the longest proper border of the needle's first q + 1 characters.
    for (std::size_t q = 1, k = 0; q < needle_.size(); ++q) {
      while (k > 0 && needle_[q] != needle_[k]) k = failure_[k - 1];
      if (needle_[q] == needle_[k]) ++k;
      failure_[q] = static_cast<std::uint32_t>(k);
    }
  }

  // The earliest occurrence in `reading` that starts before `limit` and lies
  // wholly in [data, data + n); -1 when none does.
  std::int64_t find(Reading reading, const unsigned char* data, std::size_t n, std::int64_t offset,
                    std::size_t limit) const {
    const std::size_t m = needle_.size();
    if (n < m) return -1;  // every character takes a byte at least
    const std::size_t step = isUtf16(reading) ? 2 : 1;
    std::vector<std::size_t> starts(m);  // of the last m characters read, by count modulo m
    std::size_t matched = 0, count = 0;
    for (std::size_t p = isUtf16(reading) && offset % 2 != 0 ? 1 : 0; p < n;) {
      // A byte of the code page, or ASCII in UTF-8, by a table.
      const bool oneByte = reading == Reading::Cp1252 || (reading == Reading::Utf8 && data[p] < 0x80);
      const ReadChar c = oneByte ? ReadChar{0, 1} : readChar(reading, data + p, n - p);
      if (c.length == 0) {
        matched = 0;
        p += step;
        continue;
      }
      const std::uint32_t id = oneByte ? byteIds_[data[p]] : numberOf(c.lower);
      while (matched > 0 && needle_[matched] != id) matched = failure_[matched - 1];
      if (needle_[matched] == id) ++matched;
      starts[count++ % m] = p;
      p += c.length;
      if (matched == m) {
        const std::size_t start = starts[(count - m) % m];
        return start < limit ? static_cast<std::int64_t>(start) : -1;
      }
    }
    return -1;
  }

 private:
  static constexpr std::uint32_t kNone = UINT32_MAX;
  std::uint32_t numberOf(char32_t c) const {
    if (c < small_.size()) return small_[c];
    const auto it = large_.find(c);
    return it == large_.end() ? kNone : it->second;
  }

  std::vector<std::uint32_t> needle_;
  std::vector<std::uint32_t> failure_;
  std::array<std::uint32_t, 256> small_;
  std::array<std::uint32_t, 256> byteIds_;  // each code-page byte's character
  std::unordered_map<char32_t, std::uint32_t> large_;
};

// The byte order of a file that begins with a UTF-16 byte-order mark.
enum class Utf16 { Unknown, None, LE, BE };

Utf16 utf16Of(unsigned char b0, unsigned char b1) {
  if (b0 == 0xFF && b1 == 0xFE) return Utf16::LE;
  if (b0 == 0xFE && b1 == 0xFF) return Utf16::BE;
  return Utf16::None;
}

bool applies(const Pass& p, Utf16 utf16) {
  const Reading r = p.served.front().reading;
  return (r != Reading::Utf16LE || utf16 == Utf16::LE) && (r != Reading::Utf16BE || utf16 == Utf16::BE);
}

// What a pass's confirmation needs of the chunk, and the earliest occurrence
// found so far.
struct Candidates {
  const Pass* pass;
  const unsigned char* data;
  std::size_t n;
  std::int64_t offset;  // file offset of data[0]
  std::size_t bound;    // only occurrences that start before it count
  std::size_t budget;   // characters the checks may look at before the search goes by characters
  bool stopAtFirst = true;
  bool found = false;
  std::size_t looked = 0;
  bool overBudget = false;

  // The run is at x: does some reading's occurrence start before `bound`?
  static bool accept(void* state, std::size_t x) {
    auto& c = *static_cast<Candidates*>(state);
    if (c.looked > c.budget) {
      c.overBudget = true;
      return true;
    }
    bool any = false;
    const std::size_t runBegin = c.pass->runBegin;
    for (const Served& s : c.pass->served) {
      const std::size_t back = spanBefore(s.spelling, runBegin, c.data + x, x, c.looked);
      if (back == kNoSpan || x - back >= c.bound) continue;
      const std::size_t start = x - back;
      if (isUtf16(s.reading) && (c.offset + static_cast<std::int64_t>(start)) % 2 != 0) continue;
      if (spanAfter(s.spelling, runBegin, c.data + x, c.n - x, c.looked) != kNoSpan) {
        c.bound = start;
        any = c.found = true;
      }
    }
    return any && c.stopAtFirst;
  }
};

// Characters the checks of a pass may look at for each place it scans before
// the chunk is searched by characters alone: far more than any needle of
// prose takes, so that the faster scan keeps every ordinary search.
constexpr std::size_t kLooksPerByte = 4;

// The earliest occurrence of the pass's readings that starts before `limit`
// and lies wholly in [data, data + n); -1 when none does.
std::int64_t findInPass(const Pass& p, const ByCharacters& byCharacters, const unsigned char* data, std::size_t n,
                        std::int64_t offset, std::size_t limit, ScanFn scan) {
  const std::size_t length = p.filter.length();
  if (limit == 0 || n < length + p.minOffset) return -1;
  const std::size_t from = p.minOffset;
  const std::size_t to = std::min(n - length, limit - 1 + p.maxOffset);
  if (from > to) return -1;
  const ScanFilter view = p.filter.view();
  if (p.exact) return scan(view, data, n, from, to, nullptr);

  Candidates c{&p, data, n, offset, limit, kLooksPerByte * (to - from + 1) + p.longest};
  const Confirm confirm{&Candidates::accept, &c};
  const std::int64_t x = scan(view, data, n, from, to, &confirm);
  const auto byCharactersAlone = [&] {
    std::int64_t best = -1;
    for (const Served& s : p.served)
      if (const std::int64_t at = byCharacters.find(s.reading, data, n, offset, limit); at >= 0 && (best < 0 || at < best))
        best = at;
    return best;
  };
  if (c.overBudget) return byCharactersAlone();
  if (x < 0) return -1;
  // A later place of the run may still hold an occurrence that starts
  // earlier, by a longer spelling of the characters before it.
  const std::size_t later = static_cast<std::size_t>(x) + 1;
  const std::size_t laterTo = std::min(to, c.bound + p.maxOffset - 1);
  if (p.maxOffset > p.minOffset && later <= laterTo) {
    c.stopAtFirst = false;
    scan(view, data, n, later, laterTo, &confirm);
    if (c.overBudget) return byCharactersAlone();
  }
  return static_cast<std::int64_t>(c.bound);
}

ScanFn scanFor(Matcher::Kernel kernel) {
  switch (kernel) {
#if defined(__x86_64__)
    case Matcher::Kernel::Avx2: return scanAvx2;
    case Matcher::Kernel::Sse2: return scanSse2;
#endif
    default: return scanPortable;
  }
}

}  // namespace

struct Matcher::Compiled {
  std::vector<Pass> passes;
  std::optional<ByCharacters> byCharacters;
  bool empty = false;  // the empty needle: found at the first byte
  Kernel kernel = Kernel::Portable;
  ScanFn scan = scanPortable;
  std::size_t carry = 0;

  // The lowest offset at which an occurrence in a reading that applies to
  // this file lies wholly inside [data, data + n).
  std::int64_t find(const unsigned char* data, std::size_t n, std::int64_t offset, Utf16 utf16) const {
    if (empty) return n > 0 ? 0 : -1;
    std::int64_t best = -1;
    for (const Pass& p : passes) {
      if (!applies(p, utf16)) continue;
      const std::size_t limit = best < 0 ? n : static_cast<std::size_t>(best);
      if (const std::int64_t at = findInPass(p, *byCharacters, data, n, offset, limit, scan); at >= 0) best = at;
    }
    return best;
  }

  // The longest occurrence in a reading that applies to a file, in bytes.
  std::size_t longest(Utf16 utf16) const {
    std::size_t m = 0;
    for (const Pass& p : passes)
      if (applies(p, utf16)) m = std::max(m, p.longest);
    return m;
  }
};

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
  Compiled& c = *compiled_;
  c.kernel = std::min(kernel, bestKernel());
  c.scan = scanFor(c.kernel);
  if (needle.empty()) {
    c.empty = true;
    return;
  }
  // Windows-1252 and UTF-8 apply to every file; a UTF-8 spelling the same
  // as the code page's (most ASCII needles) is searched once.
  std::vector<std::pair<Reading, Spelling>> everyFile;
  std::size_t chars = 0;
  for (const Reading r : {Reading::Cp1252, Reading::Utf8}) {
    auto s = spell(needle, r);
    if (!s) continue;
    chars = s->size();
    if (!everyFile.empty() && *s == everyFile.front().second) continue;
    everyFile.emplace_back(r, std::move(*s));
  }
  if (everyFile.size() > 1) {
    Pass shared = makePass(everyFile, chars);
    std::vector<Pass> apart;
    double apartCost = 0;
    for (const auto& reading : everyFile) {
      apart.push_back(makePass({reading}, chars));
      apartCost += apart.back().cost();
    }
    if (shared.cost() <= apartCost)
      c.passes.push_back(std::move(shared));
    else
      for (Pass& p : apart) c.passes.push_back(std::move(p));
  } else if (everyFile.size() == 1) {
    c.passes.push_back(makePass(everyFile, chars));
  }
  // UTF-16 applies only to a file with a byte-order mark.
  for (const Reading r : {Reading::Utf16LE, Reading::Utf16BE})
    if (auto s = spell(needle, r)) {
      const std::size_t n = s->size();
      c.passes.push_back(makePass({{r, std::move(*s)}}, n));
    }
  for (const Pass& p : c.passes) c.carry = std::max(c.carry, std::max<std::size_t>(p.longest, 1) - 1);
  if (!c.passes.empty()) c.byCharacters.emplace(c.passes.front().served.front().spelling);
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
  // A longer occurrence may still begin before `at` and end past this
  // chunk: then only the next chunk tells which comes first.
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
