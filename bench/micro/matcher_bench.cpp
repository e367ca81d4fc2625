// The matcher alone over text in memory. Throughput is the "bytes" rate
// (decimal: G/s is 10^9 bytes a second).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "search/matcher.h"

namespace {

using trawl::Matcher;

constexpr std::size_t kTextSize = std::size_t{1} << 30;
constexpr std::size_t kChunkSize = 256 * 1024;

// English-like Windows-1252 prose with CRLF line breaks, a few capitals and
// accented words, never a '#'. "Ravenscroft" is planted once, 1 MiB before
// the end; "Thistlewaite" and "éloïse šárka-haÿ" are absent, with near misses.
const std::string& englishText() {
  static const std::string text = [] {
    const std::vector<std::string> words = {
        "the", "of", "and", "to", "a", "in", "is", "it", "you", "that", "he", "was", "for", "on", "are", "with",
        "as", "his", "they", "be", "at", "one", "have", "this", "from", "or", "had", "by", "word", "but", "what",
        "some", "we", "can", "out", "other", "were", "all", "there", "when", "up", "use", "your", "how", "said",
        "each", "she", "which", "do", "their", "time", "if", "will", "way", "about", "many", "then", "them",
        "write", "would", "like", "so", "these", "her", "long", "make", "thing", "see", "him", "two", "has",
        "look", "more", "day", "could", "go", "come", "did", "number", "sound", "no", "most", "people", "my",
        "over", "know", "water", "than", "call", "first", "who", "may", "down", "side", "been", "now", "find",
        "new", "work", "part", "take", "get", "place", "made", "live", "where", "after", "back", "little",
        "only", "round", "man", "year", "came", "show", "every", "good", "me", "give", "our", "under", "name",
        "very", "through", "just", "form", "sentence", "great", "think", "say", "help", "low", "line", "quick",
        "mountain", "village", "river", "between", "question", "thistle", "wait", "waiter", "raven", "croft",
        "ravens", "crofter", "lewis", "whistle", "waite", "1987", "42", "2024",
        "caf\xE9", "d\xE9j\xE0", "na\xEFve", "\xC9lo\xEFse", "\x8A\xE1rka", "Ha\xFF", "\x9C" "uvre", "\xC9LAN",
        "soci\xE9t\xE9", "M\xFCller", "gar\xE7on",
    };
    std::mt19937_64 rng(7);
    std::string t;
    t.reserve(kTextSize + 128);
    std::size_t lineStart = 0;
    bool sentenceStart = true;
    while (t.size() < kTextSize) {
      const std::uint64_t r = rng();
      std::string_view w = words[r % words.size()];
      const std::size_t at = t.size();
      t += w;
      if (sentenceStart && t[at] >= 'a' && t[at] <= 'z') t[at] = static_cast<char>(t[at] - 32);
      sentenceStart = false;
      const unsigned mark = (r >> 32) % 16;
      if (mark == 0) {
        t += '.';
        sentenceStart = true;
      } else if (mark == 1) {
        t += ',';
      }
      if (t.size() - lineStart > 60 + (r >> 40) % 30) {
        t += (r >> 50) % 8 == 0 ? "\r\n\r\n" : "\r\n";
        lineStart = t.size();
      } else {
        t += ' ';
      }
    }
    t.resize(kTextSize);
    t.replace(kTextSize - (1 << 20), 11, "Ravenscroft");
    return t;
  }();
  return text;
}

// Runs of nine 'e's: every position passes any prefilter for "eeeeeeeeee".
const std::string& eeeText() {
  static const std::string text = [] {
    std::string t;
    t.reserve(64 << 20);
    while (t.size() < (64 << 20)) t += "eeeeEeeee ";
    return t;
  }();
  return text;
}

// 1 MB of "i" with an "x" every 100 bytes, for needles of thousands of i.
const std::string& iWithXText() {
  static const std::string text = [] {
    std::string t;
    while (t.size() < 1000000) t += std::string(99, 'I') + "x";
    return t;
  }();
  return text;
}

// Needles of letters whose capitals take other lengths in UTF-8 (İ, the
// Kelvin sign), as a long paste would bring them.
const std::string& longNeedle(std::size_t chars, bool withK, bool endsInX) {
  static std::map<std::tuple<std::size_t, bool, bool>, std::string> made;
  auto [it, added] = made.try_emplace({chars, withK, endsInX});
  if (added) {
    std::mt19937 rng(3);
    for (std::size_t k = 0; k < chars; ++k) it->second += withK && rng() % 2 ? 'k' : 'i';
    if (endsInX) it->second += 'x';
  }
  return it->second;
}

void scanWhole(benchmark::State& state, std::string_view needle, const std::string& text, Matcher::Kernel kernel) {
  const Matcher matcher(needle, kernel);
  if (matcher.kernel() != kernel) {
    state.SkipWithError("kernel not available on this processor");
    return;
  }
  std::int64_t at = -1;
  for (auto _ : state) {
    at = matcher.findIn(text);
    benchmark::DoNotOptimize(at);
  }
  state.counters["bytes"] = benchmark::Counter(static_cast<double>(at < 0 ? text.size() : at),
                                               benchmark::Counter::kIsIterationInvariantRate);
  state.counters["found_at"] = static_cast<double>(at);
}

void scanChunked(benchmark::State& state, std::string_view needle, const std::string& text) {
  const Matcher matcher(needle);
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  for (auto _ : state) {
    auto scan = matcher.begin();
    std::int64_t at = -1;
    for (std::size_t end = 0; end < text.size() && at < 0;) {
      const std::size_t start = end - std::min(matcher.carry(), end);
      end = std::min(text.size(), end + kChunkSize);
      at = scan.feed(data + start, end - start, static_cast<std::int64_t>(start));
    }
    benchmark::DoNotOptimize(at);
  }
  state.counters["bytes"] =
      benchmark::Counter(static_cast<double>(text.size()), benchmark::Counter::kIsIterationInvariantRate);
}

// The first read buffer's worth of a text.
const std::string& slice(const std::string& (*haystack)()) {
  static std::map<const std::string& (*)(), std::string> slices;
  auto [it, made] = slices.try_emplace(haystack);
  if (made) it->second = haystack().substr(0, kChunkSize);
  return it->second;
}

// What Start pays once per run before the first file.
void compile(benchmark::State& state, std::string_view needle) {
  for (auto _ : state) {
    const Matcher matcher(needle);
    benchmark::DoNotOptimize(matcher.carry());
  }
}

// The ceiling: one absent byte, found by the C library.
void memchrAbsent(benchmark::State& state) {
  const std::string& text = englishText();
  for (auto _ : state) benchmark::DoNotOptimize(std::memchr(text.data(), '#', text.size()));
  state.counters["bytes"] =
      benchmark::Counter(static_cast<double>(text.size()), benchmark::Counter::kIsIterationInvariantRate);
}

constexpr Matcher::Kernel kKernels[] = {Matcher::Kernel::Portable, Matcher::Kernel::Sse2, Matcher::Kernel::Avx2};
constexpr const char* kKernelNames[] = {"portable", "sse2", "avx2"};

struct Needle {
  const char* name;
  const char* text;
  const std::string& (*haystack)();
};

const Needle kNeedles[] = {
    {"absent", "thistlewaite", englishText},
    {"present_near_end", "ravenscroft", englishText},
    {"one_byte_absent", "#", englishText},
    {"accented_absent", "éloïse šárka-haÿ", englishText},
    {"pathological_eee", "eeeeeeeeee", eeeText},
};

const bool kRegistered = [] {
  for (const auto& n : kNeedles)
    for (std::size_t k = 0; k < std::size(kKernels); ++k)
      benchmark::RegisterBenchmark((std::string("Matcher/") + n.name + "/" + kKernelNames[k]).c_str(),
                                   [n, k](benchmark::State& s) { scanWhole(s, n.text, n.haystack(), kKernels[k]); })
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
  benchmark::RegisterBenchmark("memchr/one_byte_absent", memchrAbsent)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("Matcher/absent/chunks_256KiB",
                               [](benchmark::State& s) { scanChunked(s, "thistlewaite", englishText()); })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  // The same on one read buffer's worth of text, which stays in the cache:
  // the kernel's own speed, as the engine sees it after each read. The
  // needle near the end lies outside it.
  for (const auto& n : kNeedles)
    for (std::size_t k = 0; k < std::size(kKernels); ++k)
      benchmark::RegisterBenchmark((std::string("Matcher/") + n.name + "/" + kKernelNames[k] + "/cached_256KiB").c_str(),
                                   [n, k](benchmark::State& s) { scanWhole(s, n.text, slice(n.haystack), kKernels[k]); })
          ->Unit(benchmark::kMicrosecond);
  for (const auto& n : kNeedles)
    benchmark::RegisterBenchmark((std::string("Matcher/compile/") + n.name).c_str(),
                                 [n](benchmark::State& s) { compile(s, n.text); })
        ->Unit(benchmark::kMicrosecond);
  // Long pastes: the work grows with the string alone, whatever its letters.
  for (const std::size_t chars : {20000, 40000, 100000, 1000000})
    benchmark::RegisterBenchmark(("Matcher/compile/i_and_k_" + std::to_string(chars)).c_str(),
                                 [chars](benchmark::State& s) { compile(s, longNeedle(chars, true, false)); })
        ->Unit(benchmark::kMillisecond);
  // 2 000 "i" and an "x": the run is the "x", and the i before it are
  // checked once a place; 2 000 "i" alone: the check would look at about 99
  // characters a byte, and the file is searched by characters.
  benchmark::RegisterBenchmark("Matcher/i_2000_x/x_every_100_bytes",
                               [](benchmark::State& s) {
                                 scanWhole(s, longNeedle(2000, false, true), iWithXText(), Matcher::bestKernel());
                               })
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Matcher/i_2000/x_every_100_bytes",
                               [](benchmark::State& s) {
                                 scanWhole(s, longNeedle(2000, false, false), iWithXText(), Matcher::bestKernel());
                               })
      ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
