#pragma once
// An open file with one owner, closed when the owner goes.

#include <system_error>
#include <utility>

#include "util/filehandle.h"

namespace trawl {

// Closes `handle`; the system's reason when that fails (a delayed write).
std::error_code closeFileHandle(FileHandle handle);

class OwnedFd {
 public:
  OwnedFd() = default;
  explicit OwnedFd(FileHandle handle) noexcept : handle_(handle) {}
  ~OwnedFd() { reset(); }
  OwnedFd(OwnedFd&& other) noexcept : handle_(std::exchange(other.handle_, kNoFileHandle)) {}
  OwnedFd& operator=(OwnedFd&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, kNoFileHandle);
    }
    return *this;
  }
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;

  FileHandle get() const { return handle_; }
  explicit operator bool() const { return handle_ != kNoFileHandle; }
  // Hands the handle over to the caller, who closes it.
  FileHandle release() { return std::exchange(handle_, kNoFileHandle); }

  // Closes now, for a writer that must hear close's own error (a delayed
  // write that fails there).
  std::error_code close() {
    if (handle_ == kNoFileHandle) return {};
    return closeFileHandle(std::exchange(handle_, kNoFileHandle));
  }

 private:
  void reset() {
    if (handle_ != kNoFileHandle) (void)closeFileHandle(std::exchange(handle_, kNoFileHandle));
  }

  FileHandle handle_ = kNoFileHandle;
};

}  // namespace trawl
