/*
 * Converts text between UTF-8 and UTF-16 and sorts Windows error codes into errno values. Both
 * conversions call the system twice, first to measure and then to fill a string of that size.
 * Nothing here keeps state between calls.
 */
#include "util/windows/winfile.h"

#include <cerrno>

namespace trawl::windows {

std::wstring wide(std::string_view utf8) {
  // The system call rejects a length of zero, so empty text returns early.
  if (utf8.empty()) return {};
  // The length is passed explicitly, so n counts no terminator: the two bytes of "é" give n = 1.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string utf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::error_code errorOf(DWORD code) {
  int e;
  switch (code) {
    case ERROR_SUCCESS: return {};
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: e = ENOENT; break;
    case ERROR_DIRECTORY: e = ENOTDIR; break;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: e = EACCES; break;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: e = EBUSY; break;
    case ERROR_NOT_READY: e = ENODEV; break;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: e = EEXIST; break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: e = ENOSPC; break;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: e = ENOMEM; break;
    case ERROR_FILENAME_EXCED_RANGE: e = ENAMETOOLONG; break;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER: e = EINVAL; break;
    case ERROR_DIR_NOT_EMPTY: e = ENOTEMPTY; break;
    case ERROR_OPERATION_ABORTED: e = ECANCELED; break;
    // A code not listed above becomes a plain I/O error, and its number is lost.
    default: e = EIO; break;
  }
  // The generic category lets callers compare the result with std::errc values.
  return {e, std::generic_category()};
}

}  // namespace trawl::windows
