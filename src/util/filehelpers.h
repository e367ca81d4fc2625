#pragma once
// The routines through which the program touches files. Each opens, uses and
// closes its file within one call; none keeps state between calls.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace trawl {

// Reasons of our own, beside the system's errno values.
enum class FileError {
  NotRegularFile = 1,  // a folder, FIFO, device or socket where a text file was listed
  LockedByAnotherProgram,  // the log stayed locked by another program
};
const std::error_category& fileErrorCategory();
std::error_code make_error_code(FileError e);

// True only for a regular file, or a link to one, whose name is not hidden
// (does not begin with a dot). False, silently, for everything else.
bool FileExists(const std::string& path);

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

// Called with the file's bytes in order. `data` holds the bytes at file
// offsets [offset, offset + size). Consecutive calls overlap: each one repeats
// up to `carry` bytes from the end of the previous one, so a pattern of up to
// carry + 1 bytes is never split. An empty file makes no call. Return false
// to stop reading.
using ChunkSink = std::function<bool(const unsigned char* data, std::size_t size, std::int64_t offset)>;

// Reads listed files for the scan. One per worker: it owns a page-aligned
// buffer that it reuses, so memory does not grow with the file.
class FileReader {
 public:
  explicit FileReader(std::size_t carry = 0, std::size_t chunkSize = 256 * 1024);
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  std::size_t carry() const { return carry_; }

  // The size of the file being read, as fstat gave it at opening; valid
  // from the first sink call of a ReadWholeFile on.
  std::int64_t length() const { return length_; }
  // The most bytes one read delivers: the requested size rounded up to whole pages.
  std::size_t chunkSize() const { return chunkSize_; }

  // The whole text of one file, in chunks, in one pass. Opens without
  // blocking, reads only regular files, retries interrupted reads, never maps.
  ReadOutcome ReadWholeFile(const std::string& path, const ChunkSink& sink);

 private:
  std::size_t carry_;
  std::size_t chunkSize_;
  std::size_t headroom_;  // carry rounded up to whole pages, before the read target
  std::int64_t length_ = 0;
  unsigned char* memory_ = nullptr;
};

// Adds text and one line feed at the end of the file at `path`, creating it
// when missing. An empty path does nothing. The record is one write, under an
// exclusive lock so that two programs never interleave; on any failure the
// file is cut back to exactly the bytes it had, and the reason is returned. A lock that another program holds for
// more than about a second is a failure too, not a wait without end.
// The first call ignores SIGXFSZ for the process, so that a file-size limit
// fails the write instead of ending the program.
std::error_code AppendToFile(std::string_view text, const std::string& path);

// Writes all of `data` to fd, retrying interrupted and short writes; the
// system's reason when it cannot.
std::error_code writeAll(int fd, const char* data, std::size_t size);

// Has a file-size limit fail a write with EFBIG instead of ending the
// program with SIGXFSZ. Idempotent; for every writer of files.
void ignoreFileSizeSignal();

}  // namespace trawl

template <>
struct std::is_error_code_enum<trawl::FileError> : std::true_type {};
