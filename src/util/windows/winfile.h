#pragma once
// Small Windows pieces that the file routines share; not for use above util.
// Paths are UTF-8 above this layer and UTF-16 to the system.

#include <windows.h>

#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace trawl::windows {

std::wstring wide(std::string_view utf8);
std::string utf8(std::wstring_view wide);

// A system error as the errno value that the layers above know (ENOENT,
// EACCES, EBUSY, ...), so that one rule reads both platforms' errors.
std::error_code errorOf(DWORD code);
inline std::error_code lastError() { return errorOf(GetLastError()); }

// A handle with one owner, closed when the owner goes.
class OwnedHandle {
 public:
  OwnedHandle() = default;
  explicit OwnedHandle(HANDLE h) noexcept : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  ~OwnedHandle() { reset(); }
  OwnedHandle(OwnedHandle&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    if (this != &other) {
      reset();
      h_ = std::exchange(other.h_, nullptr);
    }
    return *this;
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;

  HANDLE get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }

 private:
  void reset() {
    if (h_) CloseHandle(std::exchange(h_, nullptr));
  }
  HANDLE h_ = nullptr;
};

// Shared by every open of a file the program reads: another program may go
// on writing, renaming or deleting it meanwhile.
inline constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Hidden and system files are this platform's hidden names.
inline bool isHidden(DWORD attributes) { return (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0; }

}  // namespace trawl::windows
