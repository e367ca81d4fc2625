#include "util/appendfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

#include "util/posixfile.h"

namespace trawl {
namespace {

using posix::lastError;

// A file-size limit must fail the write, not end the program.
void ignoreFileSizeSignal() {
  static const bool ignored = [] {
    std::signal(SIGXFSZ, SIG_IGN);
    return true;
  }();
  (void)ignored;
}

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

}  // namespace

std::error_code AppendToFile(std::string_view text, const std::string& path) {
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
    if (!error) {
      std::string record;
      record.reserve(text.size() + 1);
      record.append(text);
      record += '\n';
      error = writeAll(fd, record.data(), record.size());
      if (error) {
        int cut;
        do {
          cut = ::ftruncate(fd, st.st_size);
        } while (cut != 0 && errno == EINTR);
      }
    }
  }
  // Closing releases the lock.
  if (::close(fd) != 0 && !error) error = lastError();
  return error;
}

}  // namespace trawl
