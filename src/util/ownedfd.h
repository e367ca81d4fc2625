#pragma once
// A file descriptor with one owner, closed when the owner goes.

#include <sys/types.h>
#include <unistd.h>

#include <system_error>
#include <utility>

namespace trawl {

class OwnedFd {
 public:
  OwnedFd() = default;
  explicit OwnedFd(int fd) noexcept : fd_(fd) {}
  ~OwnedFd() { reset(); }
  OwnedFd(OwnedFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  OwnedFd& operator=(OwnedFd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;

  // Opens `path`, retrying an interrupted open; on failure the result holds
  // nothing and `error` says why.
  static OwnedFd open(const char* path, int flags, mode_t mode, std::error_code& error);

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Hands the descriptor over to the caller, who closes it.
  int release() { return std::exchange(fd_, -1); }

  // Closes now, for a writer that must hear close's own error (a delayed
  // write that fails there).
  std::error_code close();

 private:
  void reset() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  }

  int fd_ = -1;
};

}  // namespace trawl
