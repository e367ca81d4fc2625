#include "util/appendfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <thread>

#include "util/posixfile.h"

namespace trawl {
namespace {

using posix::lastError;

// An exclusive lock on fd, waiting at most `patience` for another holder.
std::error_code lockWithin(int fd, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return {};
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return lastError();
    if (std::chrono::steady_clock::now() >= deadline) return make_error_code(FileError::LockedByAnotherProgram);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::error_code cutBack(int fd, off_t size) {
  int cut;
  do {
    cut = ::ftruncate(fd, size);
  } while (cut != 0 && errno == EINTR);
  return cut == 0 ? std::error_code{} : lastError();
}

// The note an append leaves beside the file while its record is under way:
// which file, where it ended, how long the record is. One short line, so a
// note that is not exactly this shape (torn, or somebody else's) is no note.
struct PendingAppend {
  unsigned long long device = 0;
  unsigned long long inode = 0;
  long long from = 0;
  long long bytes = 0;
};

constexpr const char* kNoteFormat = "trawlmark append 1 %llu %llu %lld %lld\n";

std::optional<PendingAppend> readNote(const std::string& notePath) {
  const int fd = posix::openRetrying(notePath.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  char text[128];
  struct stat st;
  ssize_t n = -1;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    do {
      n = ::read(fd, text, sizeof text - 1);
    } while (n < 0 && errno == EINTR);
  }
  ::close(fd);
  if (n <= 0) return std::nullopt;
  text[n] = '\0';
  PendingAppend note;
  int end = 0;
  if (std::sscanf(text, "trawlmark append 1 %llu %llu %lld %lld\n%n", &note.device, &note.inode, &note.from,
                  &note.bytes, &end) != 4 ||
      end != n || note.from < 0 || note.bytes <= 0)
    return std::nullopt;
  return note;
}

// False when the note could not be left; the append then goes on without
// it, as safe as before against anything but the process being killed.
bool writeNote(const std::string& notePath, const PendingAppend& note) {
  const int fd = posix::openRetrying(notePath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok) {
    char text[128];
    const int n = std::snprintf(text, sizeof text, kNoteFormat, note.device, note.inode, note.from, note.bytes);
    ok = n > 0 && !writeAll(fd, text, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return ok;
}

// Cuts back the tail that a killed append of this same file left, as its
// note describes it. `st` is the file's state under the lock; its size is
// brought up to date.
std::error_code mendTornTail(int fd, struct stat& st, const std::string& notePath) {
  const std::optional<PendingAppend> note = readNote(notePath);
  if (!note || note->device != static_cast<unsigned long long>(st.st_dev) ||
      note->inode != static_cast<unsigned long long>(st.st_ino))
    return {};
  // Only a strict part of the record: nothing of it, or all of it, is whole.
  if (st.st_size <= note->from || st.st_size >= note->from + note->bytes) return {};
  if (const std::error_code error = cutBack(fd, static_cast<off_t>(note->from))) return error;
  st.st_size = static_cast<off_t>(note->from);
  return {};
}

// Writes the record in pieces, asking `stop` before each.
std::error_code writePieces(int fd, const std::string& record, const AppendStop& stop) {
  for (std::size_t at = 0; at < record.size(); at += kAppendPiece) {
    if (stop && stop()) return std::make_error_code(std::errc::operation_canceled);
    const std::size_t n = std::min(kAppendPiece, record.size() - at);
    if (const std::error_code error = writeAll(fd, record.data() + at, n)) return error;
  }
  return {};
}

}  // namespace

std::error_code writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return lastError();
    }
    if (n == 0) return std::make_error_code(std::errc::io_error);
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return {};
}

void ignoreFileSizeSignal() {
  static const bool ignored = [] {
    std::signal(SIGXFSZ, SIG_IGN);
    return true;
  }();
  (void)ignored;
}

std::string pendingAppendPath(const std::string& path) { return path + ".pending"; }

std::error_code AppendToFile(std::string_view text, const std::string& path, const AppendStop& stop) {
  if (path.empty()) return {};
  ignoreFileSizeSignal();

  const int fd = posix::openRetrying(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) return lastError();

  std::error_code error;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    error = lastError();
  } else if (!S_ISREG(st.st_mode)) {
    error = make_error_code(FileError::NotRegularFile);
  } else {
    // The size only counts once no other writer can add to it.
    error = lockWithin(fd, std::chrono::seconds(1));
    if (!error && ::fstat(fd, &st) != 0) error = lastError();
    const std::string notePath = pendingAppendPath(path);
    if (!error) error = mendTornTail(fd, st, notePath);
    if (!error) {
      std::string record;
      record.reserve(text.size() + 1);
      record.append(text);
      record += '\n';
      writeNote(notePath, {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
                           static_cast<long long>(st.st_size), static_cast<long long>(record.size())});
      error = writePieces(fd, record, stop);
      // A record that could not be cut back keeps its note, so that the
      // next append tries again.
      const bool whole = !error || !cutBack(fd, st.st_size);
      if (whole) ::unlink(notePath.c_str());
    }
  }
  // Closing releases the lock.
  if (::close(fd) != 0 && !error) error = lastError();
  return error;
}

}  // namespace trawl
