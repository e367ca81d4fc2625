#pragma once
// Finds the search string in a file's bytes, whatever the letter case.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace trawl {

// Immutable once made: one Matcher may serve any number of threads at once.
class Matcher {
 public:
  struct Compiled;

  // The code the search runs on. Each is exact; they differ only in speed.
  enum class Kernel { Portable, Sse2, Avx2 };
  // The fastest kernel this processor runs.
  static Kernel bestKernel();

  // `needle` is the search string as Start leaves it: UTF-8, lowercased
  // with lowercase() (spelling.h). It is spelt once for each reading of a
  // file: Windows-1252, where a byte matches when the code page's table
  // lowercases it to the needle's character (a needle with a character the
  // code page lacks has no such spelling); UTF-8, and UTF-16 in the byte
  // order of a file's byte-order mark, where a character matches when the
  // simple lowercase mapping takes it to the needle's, whatever its length in
  // bytes (İ for i, the Kelvin sign for k). A file matches where any reading
  // holds the needle. An empty needle matches at the first byte of any file
  // that has one.
  explicit Matcher(std::string_view needle);
  // The same on a chosen kernel, for tests and benchmarks; one that this
  // processor lacks gives way to bestKernel().
  Matcher(std::string_view needle, Kernel kernel);
  ~Matcher();
  Matcher(Matcher&&) noexcept;
  Matcher& operator=(Matcher&&) noexcept;

  Kernel kernel() const;

  // Bytes a chunk must repeat from the previous one so that no occurrence is
  // split: the longest occurrence's length minus one (0 when nothing can
  // match).
  std::size_t carry() const;

  // One file's search, fed the chunks that FileReader delivers (consecutive
  // chunks overlap by up to carry() bytes). Cheap to make; one per file. It
  // refers to the Matcher's compiled patterns, which must outlive it.
  class FileScan {
   public:
    // File offset of the first occurrence in the file, once this chunk
    // settles it; else -1. An occurrence near the chunk's end may wait for
    // the next chunk, where a longer occurrence could still begin before it.
    std::int64_t feed(const unsigned char* data, std::size_t size, std::int64_t offset);
    // At the end of the file: the occurrence still waiting, or -1.
    std::int64_t finish();
    // The occurrence that waits for the next chunk, or -1: the bytes before
    // it are all that is known to hold none.
    std::int64_t pending() const { return pending_; }

   private:
    friend class Matcher;
    explicit FileScan(const Matcher& m) : compiled_(m.compiled_.get()) {}
    const Compiled* compiled_;
    unsigned char head_[2] = {0, 0};  // the file's first bytes, for its byte-order mark
    std::int64_t seen_ = 0;           // how many of them have been fed
    std::int64_t pending_ = -1;       // an occurrence not yet known to be the first
  };
  FileScan begin() const { return FileScan(*this); }

  // A whole file held in memory: offset of the first occurrence, or -1.
  std::int64_t findIn(std::string_view haystack) const;

 private:
  std::unique_ptr<Compiled> compiled_;
};

}  // namespace trawl
