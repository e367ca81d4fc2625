#pragma once
// Reading listed files for the scan.

#include <cstddef>
#include <cstdint>
#include <string>

#include "util/fileerror.h"

namespace trawl {

struct ReadOutcome {
  enum class Status {
    Read,        // the file was read (to its end, or until the sink asked to stop)
    Missing,     // nothing is there, or the name is hidden: nothing was opened
    Unreadable,  // something is there but could not be read; `error` says why
                 // (FileError::NotRegularFile for a folder, FIFO or device)
  };
  Status status = Status::Read;
  std::error_code error;
  // The file's length: its size when opened, or what could be read when it
  // turned out shorter. Bytes past the size at opening are never read.
  std::int64_t length = 0;
};

// What ReadWholeFile tells about one file, in this order, on the reading
// thread: `opened` once, then `chunk` for the bytes. Neither is called for a
// file that is missing or cannot be opened as a regular file.
class ReadSink {
 public:
  // The file is open and is a regular file; `size` is its size now, the most
  // bytes that will be delivered. Comes before the first read, so a read that
  // stalls leaves the size known. Return false to read nothing.
  virtual bool opened(std::int64_t size) = 0;

  // `data` holds the bytes at file offsets [offset, offset + size).
  // Consecutive calls overlap: each one repeats up to `carry` bytes from the
  // end of the previous one, so a pattern of up to carry + 1 bytes is never
  // split. An empty file makes no call. Return false to stop reading.
  virtual bool chunk(const unsigned char* data, std::size_t size, std::int64_t offset) = 0;

 protected:
  ~ReadSink() = default;
};

// Reads listed files for the scan. One per worker: it owns a page-aligned
// buffer that it reuses, so memory does not grow with the file.
class FileReader {
 public:
  explicit FileReader(std::size_t carry = 0, std::size_t chunkSize = 256 * 1024, std::size_t firstReadSize = 64 * 1024);
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  std::size_t carry() const { return carry_; }
  // The most bytes one read delivers: the requested size rounded up to whole pages.
  std::size_t chunkSize() const { return chunkSize_; }
  // The most bytes the first read of a file asks for, in whole pages and no
  // more than a chunk. Most matches come early, and a file that matches in
  // its first lines is then not copied whole; later reads are whole chunks.
  std::size_t firstReadSize() const { return firstReadSize_; }

  // The whole text of one file, in chunks, in one pass. Opens without
  // blocking, reads only regular files, retries interrupted reads, never maps.
  ReadOutcome ReadWholeFile(const std::string& path, ReadSink& sink);

  // Whether the last ReadWholeFile waited for the disk before its first
  // bytes came: its open and first read took longer than from memory, and
  // the calling thread had blocks read from a disk meanwhile (where the
  // system counts them per thread; elsewhere the time alone decides). For
  // deciding whether hints for later files are worth making. A reader that
  // changes threads may tell one wait too many.
  bool waitedForDisk() const { return waitedForDisk_; }

 private:
  std::size_t carry_;
  std::size_t chunkSize_;
  std::size_t firstReadSize_;
  std::size_t headroom_;  // carry rounded up to whole pages, before the read target
  long blocksRead_;       // by the reading thread, when last asked
  unsigned char* memory_ = nullptr;
  bool waitedForDisk_ = false;
};

// What adviseWillRead found.
enum class ReadHint {
  Skipped,    // nothing to read there: missing, hidden, not a regular file, empty, or not openable
  Cached,     // its first page is in memory already: nothing was asked for
  Requested,  // the system was asked to start reading it
};

// Asks the system to start reading the first `most` bytes of the file at
// `path` into the page cache, and returns without waiting for them, so that
// a later ReadWholeFile of it finds them there or on their way. Opens as
// ReadWholeFile does: never a hidden name, without blocking, and nothing
// but a regular file gets as far as a read. Reads at most one byte, and only
// from memory, to tell a file that is there already. `size` is set to the
// file's size when it could be opened.
ReadHint adviseWillRead(const std::string& path, std::int64_t most, std::int64_t* size = nullptr);

// Gives the calling thread a descriptor table of its own, a copy of the
// process's, so that its opens and closes do not take the one lock that all
// threads share: with 15 threads opening tiny files, waiting for that lock
// costs a quarter of the time. The thread then sees no descriptor that another
// thread opens later, and keeps every descriptor open when it called this
// open until it ends: call it first thing in a thread that only reads files
// through FileReader, never while a file whose closing matters (a locked log)
// may be open. Fails with function_not_supported where the system has no
// such thing.
std::error_code useOwnDescriptorTable();

}  // namespace trawl
