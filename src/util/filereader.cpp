#include "util/filereader.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>

#include "util/fileio.h"
#include "util/paths.h"

namespace trawl {
namespace {

std::size_t roundUpToPages(std::size_t n) {
  const std::size_t page = pageSize();
  return (n + page - 1) / page * page;
}

bool hasHiddenName(const std::string& path) {
  const std::string_view name = nameOf(path);
  return !name.empty() && name[0] == '.';
}

// For a path that would not open: missing only when nothing is there. A
// socket or device in place of a listed file, or a folder on the way that may
// not be entered, is named as such instead of passing for a missing file.
// Costs a look-up only on this rare path.
ReadOutcome whyNotOpened(const std::string& path, std::error_code openError) {
  ReadOutcome outcome;
  outcome.status = ReadOutcome::Status::Missing;
  if (openError == std::errc::no_such_file_or_directory || openError == std::errc::not_a_directory) return outcome;
  outcome.status = ReadOutcome::Status::Unreadable;
  outcome.error = openError != FileError::NotRegularFile && holdsOtherThanRegularFile(path)
                      ? make_error_code(FileError::NotRegularFile)
                      : openError;
  return outcome;
}

// From memory, an open and a first read (at most a chunk) take a few
// microseconds; one that takes longer than this may have waited for the disk.
constexpr std::chrono::microseconds kReadFromMemory{100};

// Opens `path` for reading as the scan may: the open itself tells a missing
// file, and the state after it the kind and size, with no look-up of the
// path beforehand. A regular file, or nothing with `outcome` saying why not.
OwnedFd openRegular(const std::string& path, ReadOutcome& outcome, FileState& state) {
  if (hasHiddenName(path)) {
    outcome.status = ReadOutcome::Status::Missing;
    return {};
  }
  std::error_code error;
  OwnedFd file = openRegularFile(path, OpenFor::Reading, error, &state);
  if (!file) outcome = whyNotOpened(path, error);
  return file;
}

}  // namespace

FileReader::FileReader(std::size_t carry, std::size_t chunkSize, std::size_t firstReadSize)
    : carry_(carry),
      chunkSize_(roundUpToPages(std::max<std::size_t>(chunkSize, 1))),
      firstReadSize_(std::min(chunkSize_, roundUpToPages(std::max<std::size_t>(firstReadSize, 1)))),
      headroom_(roundUpToPages(carry)),
      blocksRead_(blocksReadByThisThread()) {
  memory_ = static_cast<unsigned char*>(::operator new(headroom_ + chunkSize_, std::align_val_t(pageSize())));
}

FileReader::~FileReader() { ::operator delete(memory_, std::align_val_t(pageSize())); }

ReadOutcome FileReader::ReadWholeFile(const std::string& path, ReadSink& sink) {
  using Clock = std::chrono::steady_clock;
  waitedForDisk_ = false;
  const Clock::time_point began = Clock::now();
  ReadOutcome outcome;
  FileState state;
  const OwnedFd file = openRegular(path, outcome, state);
  if (!file) return outcome;

  // Bytes appended while we read belong to a later run; a file cut short
  // while we read ends where the data ends.
  const std::int64_t size = state.size;
  outcome.length = size;
  if (!sink.opened(size)) return outcome;
  unsigned char* const target = memory_ + headroom_;
  std::int64_t offset = 0;   // file offset of the byte at `target`
  std::size_t lastRead = 0;  // bytes the previous read put at `target`
  while (offset < size) {
    const std::size_t kept = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(carry_), offset));
    if (kept > 0) std::memmove(target - kept, target + lastRead - kept, kept);

    const auto most = static_cast<std::int64_t>(offset == 0 ? firstReadSize_ : chunkSize_);
    const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(most, size - offset));
    std::error_code error;
    const long n = readSome(file.get(), target, want, error);
    // A slow start alone may be a busy machine; the count of blocks that
    // this thread had read tells a wait for the disk. Asked only then, so a
    // run from memory pays nothing for it.
    if (offset == 0 && Clock::now() - began > kReadFromMemory) {
      const long blocks = blocksReadByThisThread();
      waitedForDisk_ = blocks < 0 || blocks != blocksRead_;
      blocksRead_ = blocks;
    }
    if (n < 0) {
      outcome.status = ReadOutcome::Status::Unreadable;
      outcome.error = error;
      break;
    }
    if (n == 0) {
      outcome.length = offset;
      break;
    }
    lastRead = static_cast<std::size_t>(n);
    const bool more = sink.chunk(target - kept, kept + lastRead, offset - static_cast<std::int64_t>(kept));
    offset += n;
    if (!more) break;
  }
  return outcome;
}

ReadHint adviseWillRead(const std::string& path, std::int64_t most, std::int64_t* size) {
  ReadOutcome outcome;
  FileState state;
  const OwnedFd file = openRegular(path, outcome, state);
  if (!file) return ReadHint::Skipped;
  if (size) *size = state.size;
  if (state.size <= 0 || most <= 0) return ReadHint::Skipped;
  // Where the system cannot tell, the file counts as not there.
  if (firstByteInMemory(file.get())) return ReadHint::Cached;
  startReadingIntoMemory(file.get(), std::min<std::int64_t>(most, state.size));
  return ReadHint::Requested;
}

}  // namespace trawl
