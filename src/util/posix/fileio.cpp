/*
 * Wraps the system's file calls so that failures come back as std::error_code or a plain result. A
 * caller gets a descriptor from openRegularFile, which refuses anything but a regular file, and
 * hands it to the reading, writing, cutting and locking routines. Writing and cutting go through
 * the table in fileOps(), shared by the whole process, while reading calls the system directly.
 */
#include "util/fileio.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <thread>

#include "util/filereader.h"
#include "util/posixfile.h"

namespace trawl {
namespace {

using posix::lastError;

// O_NONBLOCK keeps the open of a FIFO from waiting for its other end, so that openRegularFile gets
// to look at the type and refuse it.
int flagsFor(OpenFor how, Links links) {
  int flags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  if (links == Links::Refuse) flags |= O_NOFOLLOW;
  switch (how) {
    case OpenFor::Reading: return flags | O_RDONLY;
    case OpenFor::Appending: return flags | O_WRONLY | O_APPEND | O_CREAT;
    case OpenFor::Rewriting: return flags | O_WRONLY | O_CREAT | O_TRUNC;
  }
  return flags;
}

FileState stateFrom(const struct stat& st) {
  return {static_cast<std::int64_t>(st.st_size), static_cast<std::uint64_t>(st.st_dev),
          static_cast<std::uint64_t>(st.st_ino)};
}

// May write fewer than `size` bytes; writeAll loops over the rest. `error` is set only on failure.
long systemWriteSome(FileHandle file, const char* data, std::size_t size, std::error_code& error) {
  ssize_t n;
  do {
    n = ::write(file, data, size);
  } while (n < 0 && errno == EINTR);
  if (n < 0) error = lastError();
  return static_cast<long>(n);
}

std::error_code systemCut(FileHandle file, std::int64_t size) {
  int cut;
  do {
    cut = ::ftruncate(file, static_cast<off_t>(size));
  } while (cut != 0 && errno == EINTR);
  return cut == 0 ? std::error_code{} : lastError();
}

}  // namespace

OwnedFd openRegularFile(const std::string& path, OpenFor how, std::error_code& error, FileState* state, Links links) {
  OwnedFd file(posix::openRetrying(path.c_str(), flagsFor(how, links), 0644));
  if (!file) {
    error = lastError();
    return file;
  }
  struct stat st;
  // Asks the open descriptor, not the path, so that the type and state belong to the very file
  // opened even if the path is renamed meanwhile.
  if (::fstat(file.get(), &st) != 0) {
    error = lastError();
    return {};
  }
  if (!S_ISREG(st.st_mode)) {
    error = make_error_code(FileError::NotRegularFile);
    return {};
  }
  error = {};
  if (state) *state = stateFrom(st);
  return file;
}

bool holdsOtherThanRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

bool folderGone(const std::string& path) {
  struct stat st;
  // Other failures, such as a denied search permission, do not prove the folder gone and give
  // false.
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR;
  return !S_ISDIR(st.st_mode);
}

std::error_code stateOf(FileHandle file, FileState& state) {
  struct stat st;
  if (::fstat(file, &st) != 0) return lastError();
  state = stateFrom(st);
  return {};
}

// Gives the bytes read, possibly fewer than `size`, 0 at the end of the file, or -1 with `error`
// set.
long readSome(FileHandle file, void* data, std::size_t size, std::error_code& error) {
  bool blocking = false;
  for (;;) {
    const ssize_t n = ::read(file, data, size);
    if (n >= 0) return static_cast<long>(n);
    if (errno == EINTR) continue;
    // O_NONBLOCK only guards the open.
    if (errno == EAGAIN && !blocking) {
      // Waiting is switched on at most once; a second EAGAIN goes to the caller. The flag belongs
      // to the open file description, so duplicates of the descriptor change too.
      const int flags = ::fcntl(file, F_GETFL);
      if (flags >= 0 && ::fcntl(file, F_SETFL, flags & ~O_NONBLOCK) == 0) {
        blocking = true;
        continue;
      }
      // The fcntl calls may have overwritten errno, and lastError reads it next.
      errno = EAGAIN;
    }
    error = lastError();
    return -1;
  }
}

std::error_code writeAll(FileHandle file, const char* data, std::size_t size) {
  while (size > 0) {
    std::error_code error;
    const long n = fileOps().writeSome(file, data, size, error);
    if (n < 0) return error;
    // Without this a write that takes nothing would loop forever.
    if (n == 0) return std::make_error_code(std::errc::io_error);
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return {};
}

std::error_code cutFile(FileHandle file, std::int64_t size) { return fileOps().cut(file, size); }

// Polls because flock has no timeout. The first try comes before the deadline check, so zero
// patience still makes one attempt.
std::error_code lockWithin(FileHandle file, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    if (::flock(file, LOCK_EX | LOCK_NB) == 0) return {};
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return lastError();
    if (std::chrono::steady_clock::now() >= deadline) return make_error_code(FileError::LockedByAnotherProgram);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// A file already gone counts as removed.
std::error_code removeFile(const std::string& path) {
  return ::unlink(path.c_str()) == 0 || errno == ENOENT ? std::error_code() : lastError();
}

// With the signal ignored, a write beyond the size limit fails with EFBIG instead of ending the
// process.
void ignoreFileSizeSignal() {
  static const bool ignored = [] {
    std::signal(SIGXFSZ, SIG_IGN);
    return true;
  }();
  (void)ignored;
}

FileOps& fileOps() {
  static FileOps ops{&systemWriteSome, &systemCut};
  return ops;
}

std::size_t pageSize() {
  static const std::size_t size = [] {
    const long page = ::sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<std::size_t>(page) : std::size_t{4096};
  }();
  return size;
}

long blocksReadByThisThread() {
#ifdef RUSAGE_THREAD
  struct rusage usage;
  if (::getrusage(RUSAGE_THREAD, &usage) == 0) return usage.ru_inblock;
#endif
  return -1;
}

// Reads at offset 0 without moving the file position. An empty file or any error also gives false.
bool firstByteInMemory(FileHandle file) {
  // A read that may only copy from memory gets the byte; one that would
  // have to wait says "try again" instead.
  unsigned char byte;
  iovec one{&byte, 1};
  ssize_t n;
  do {
    n = ::preadv2(file, &one, 1, 0, RWF_NOWAIT);
  } while (n < 0 && errno == EINTR);
  return n > 0;
}

void startReadingIntoMemory(FileHandle file, std::int64_t size) {
  (void)::posix_fadvise(file, 0, static_cast<off_t>(size), POSIX_FADV_WILLNEED);
}

// Gives the calling thread its own copy of the descriptor table: what it opens or closes
// afterwards no longer shows in the other threads.
std::error_code useOwnDescriptorTable() {
#ifdef CLONE_FILES
  if (::unshare(CLONE_FILES) != 0) return lastError();
  return {};
#else
  return std::make_error_code(std::errc::function_not_supported);
#endif
}

OwnedFd openReserveDescriptor(std::error_code& error) {
  const int opened = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (opened < 0) error = lastError();
  return OwnedFd(opened);
}

}  // namespace trawl
