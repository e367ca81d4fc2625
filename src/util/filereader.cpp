#include "util/filereader.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>

#include "util/paths.h"
#include "util/posixfile.h"

namespace trawl {
namespace {

using posix::lastError;

std::size_t pageSize() {
  static const std::size_t size = [] {
    const long page = sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<std::size_t>(page) : std::size_t{4096};
  }();
  return size;
}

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
ReadOutcome whyNotOpened(const std::string& path, int openError) {
  ReadOutcome outcome;
  outcome.status = ReadOutcome::Status::Missing;
  if (openError == ENOENT || openError == ENOTDIR) return outcome;
  outcome.status = ReadOutcome::Status::Unreadable;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    outcome.error = make_error_code(FileError::NotRegularFile);
  else
    outcome.error = {openError, std::generic_category()};
  return outcome;
}

// From memory, an open and a first read (at most a chunk) take a few
// microseconds; one that takes longer than this may have waited for the disk.
constexpr std::chrono::microseconds kReadFromMemory{100};

// Blocks that the calling thread has had read from a disk so far, or -1
// where the system does not count them per thread.
long blocksReadByThisThread() {
#ifdef RUSAGE_THREAD
  struct rusage usage;
  if (::getrusage(RUSAGE_THREAD, &usage) == 0) return usage.ru_inblock;
#endif
  return -1;
}

// Opens `path` for reading as the scan may: the open itself tells a missing
// file, and the fstat after it the kind and size, with no look-up of the
// path beforehand. Non-blocking so that a FIFO cannot hang the open; the
// fstat then turns it away. A descriptor of a regular file, or -1 with
// `outcome` saying why not.
int openRegular(const std::string& path, ReadOutcome& outcome, struct stat& st) {
  if (hasHiddenName(path)) {
    outcome.status = ReadOutcome::Status::Missing;
    return -1;
  }
  const int fd = posix::openRetrying(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    outcome = whyNotOpened(path, errno);
    return -1;
  }
  if (::fstat(fd, &st) != 0) {
    outcome.error = lastError();
  } else if (!S_ISREG(st.st_mode)) {
    outcome.error = make_error_code(FileError::NotRegularFile);
  }
  if (outcome.error) {
    outcome.status = ReadOutcome::Status::Unreadable;
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::error_code useOwnDescriptorTable() {
#ifdef CLONE_FILES
  if (::unshare(CLONE_FILES) != 0) return lastError();
  return {};
#else
  return std::make_error_code(std::errc::function_not_supported);
#endif
}

FileReader::FileReader(std::size_t carry, std::size_t chunkSize, std::size_t firstReadSize)
    : carry_(carry),
      chunkSize_(roundUpToPages(std::max<std::size_t>(chunkSize, 1))),
      firstReadSize_(std::min(chunkSize_, roundUpToPages(std::max<std::size_t>(firstReadSize, 1)))),
      headroom_(roundUpToPages(carry)),
      blocksRead_(blocksReadByThisThread()) {
  void* memory = nullptr;
  if (::posix_memalign(&memory, pageSize(), headroom_ + chunkSize_) != 0) throw std::bad_alloc();
  memory_ = static_cast<unsigned char*>(memory);
}

FileReader::~FileReader() { std::free(memory_); }

ReadOutcome FileReader::ReadWholeFile(const std::string& path, ReadSink& sink) {
  using Clock = std::chrono::steady_clock;
  waitedForDisk_ = false;
  const Clock::time_point began = Clock::now();
  ReadOutcome outcome;
  struct stat st;
  const int fd = openRegular(path, outcome, st);
  if (fd < 0) return outcome;

  // Bytes appended while we read belong to a later run; a file cut short
  // while we read ends where the data ends.
  const std::int64_t size = st.st_size;
  outcome.length = size;
  if (!sink.opened(size)) {
    ::close(fd);
    return outcome;
  }
  unsigned char* const target = memory_ + headroom_;
  std::int64_t offset = 0;   // file offset of the byte at `target`
  std::size_t lastRead = 0;  // bytes the previous read put at `target`
  while (offset < size) {
    const std::size_t kept = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(carry_), offset));
    if (kept > 0) std::memmove(target - kept, target + lastRead - kept, kept);

    const auto most = static_cast<std::int64_t>(offset == 0 ? firstReadSize_ : chunkSize_);
    const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(most, size - offset));
    ssize_t n;
    bool blocking = false;
    for (;;) {
      n = ::read(fd, target, want);
      if (n >= 0 || errno == EINTR) {
        if (n >= 0) break;
        continue;
      }
      // O_NONBLOCK only guards the open; a regular file that still says
      // "try again" gets one blocking retry, then its error, not a spin.
      if (errno != EAGAIN || blocking) break;
      const int flags = ::fcntl(fd, F_GETFL);
      if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) break;
      blocking = true;
    }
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
      outcome.error = lastError();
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
  ::close(fd);
  return outcome;
}

ReadHint adviseWillRead(const std::string& path, std::int64_t most, std::int64_t* size) {
  ReadOutcome outcome;
  struct stat st;
  const int fd = openRegular(path, outcome, st);
  if (fd < 0) return ReadHint::Skipped;
  if (size) *size = st.st_size;
  ReadHint hint = ReadHint::Skipped;
  if (st.st_size > 0 && most > 0) {
    // A read that may only copy from memory tells a file whose start is
    // there; one that would have to wait says "try again" instead. Where the
    // system cannot tell, the file counts as not there.
    unsigned char byte;
    iovec one{&byte, 1};
    ssize_t n;
    do {
      n = ::preadv2(fd, &one, 1, 0, RWF_NOWAIT);
    } while (n < 0 && errno == EINTR);
    if (n > 0) {
      hint = ReadHint::Cached;
    } else {
      (void)::posix_fadvise(fd, 0, std::min<std::int64_t>(most, st.st_size), POSIX_FADV_WILLNEED);
      hint = ReadHint::Requested;
    }
  }
  ::close(fd);
  return hint;
}

}  // namespace trawl
