// The file layer's seam on Windows: every file is opened shared for reading,
// writing and deletion, so that another program may go on with it; names go
// to the system as UTF-16.

#include "util/fileio.h"

#include <algorithm>
#include <thread>

#include "util/filereader.h"
#include "util/windows/winfile.h"

namespace trawl {
namespace {

using windows::lastError;

HANDLE handleOf(FileHandle file) { return static_cast<HANDLE>(file); }

// Writers lock one byte far past any file's end: Windows locks are
// mandatory, and a lock on the data itself would keep readers of the log out.
constexpr ULONGLONG kLockOffset = 1ULL << 62;

OVERLAPPED at(ULONGLONG offset) {
  OVERLAPPED place{};
  place.Offset = static_cast<DWORD>(offset);
  place.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return place;
}

long writeOnce(FileHandle file, const char* data, std::size_t size, std::error_code& error) {
  // Offset all ones: at the end of the file, as an append handle writes.
  OVERLAPPED end = at(~0ULL);
  DWORD written = 0;
  if (!WriteFile(handleOf(file), data, static_cast<DWORD>(std::min<std::size_t>(size, 1U << 30)), &written, &end)) {
    error = lastError();
    return -1;
  }
  return static_cast<long>(written);
}

std::error_code cutTo(FileHandle file, std::int64_t size) {
  LARGE_INTEGER to;
  to.QuadPart = size;
  if (!SetFilePointerEx(handleOf(file), to, nullptr, FILE_BEGIN) || !SetEndOfFile(handleOf(file))) return lastError();
  return {};
}

}  // namespace

OwnedFd openRegularFile(const std::string& path, OpenFor how, std::error_code& error, FileState* state, Links links) {
  error.clear();
  const std::wstring name = windows::wide(path);
  const DWORD access = how == OpenFor::Reading ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  const DWORD disposition = how == OpenFor::Reading ? OPEN_EXISTING : how == OpenFor::Appending ? OPEN_ALWAYS : CREATE_ALWAYS;
  DWORD flags = how == OpenFor::Reading ? FILE_FLAG_SEQUENTIAL_SCAN : FILE_ATTRIBUTE_NORMAL;
  if (links == Links::Refuse) flags |= FILE_FLAG_OPEN_REPARSE_POINT;
  HANDLE opened = CreateFileW(name.c_str(), access, windows::kShareAll, nullptr, disposition, flags, nullptr);
  if (opened == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    const DWORD attributes = GetFileAttributesW(name.c_str());
    // A folder does not open as a file at all.
    error = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)
                ? make_error_code(FileError::NotRegularFile)
                : windows::errorOf(code == ERROR_INVALID_NAME ? ERROR_FILE_NOT_FOUND : code);
    return {};
  }
  OwnedFd file(opened);
  // A device (NUL.txt names the NUL device in any folder) or a pipe is never read, so never waited on.
  if (GetFileType(opened) != FILE_TYPE_DISK) {
    error = make_error_code(FileError::NotRegularFile);
    return {};
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(opened, &info)) {
    error = lastError();
    return {};
  }
  if (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | (links == Links::Refuse ? FILE_ATTRIBUTE_REPARSE_POINT : 0))) {
    error = make_error_code(FileError::NotRegularFile);
    return {};
  }
  // Hidden and system files are this platform's hidden names: nothing is read there.
  if (how == OpenFor::Reading && windows::isHidden(info.dwFileAttributes)) {
    error = std::make_error_code(std::errc::no_such_file_or_directory);
    return {};
  }
  if (state && (error = stateOf(file.get(), *state))) return {};
  return file;
}

bool holdsOtherThanRegularFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(windows::wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool folderGone(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(windows::wide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD code = GetLastError();
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND || code == ERROR_DIRECTORY;
  }
  return !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::error_code stateOf(FileHandle file, FileState& state) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handleOf(file), &info)) return lastError();
  state.size = (static_cast<std::int64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  state.device = info.dwVolumeSerialNumber;
  state.inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return {};
}

// Another program's byte-range lock over the bytes fails the read
// (ERROR_LOCK_VIOLATION): the file is unreadable, not waited for.
long readSome(FileHandle file, void* data, std::size_t size, std::error_code& error) {
  DWORD n = 0;
  if (!ReadFile(handleOf(file), data, static_cast<DWORD>(std::min<std::size_t>(size, 1U << 30)), &n, nullptr)) {
    error = lastError();
    return -1;
  }
  return static_cast<long>(n);
}

std::error_code writeAll(FileHandle file, const char* data, std::size_t size) {
  while (size > 0) {
    std::error_code error;
    const long n = fileOps().writeSome(file, data, size, error);
    if (n < 0) return error;
    if (n == 0) return std::make_error_code(std::errc::io_error);
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return {};
}

std::error_code cutFile(FileHandle file, std::int64_t size) { return fileOps().cut(file, size); }

std::error_code lockWithin(FileHandle file, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    OVERLAPPED place = at(kLockOffset);
    if (LockFileEx(handleOf(file), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &place)) return {};
    if (GetLastError() != ERROR_LOCK_VIOLATION && GetLastError() != ERROR_IO_PENDING) return lastError();
    if (std::chrono::steady_clock::now() >= deadline) return make_error_code(FileError::LockedByAnotherProgram);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::error_code removeFile(const std::string& path) {
  if (DeleteFileW(windows::wide(path).c_str())) return {};
  const DWORD code = GetLastError();
  return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? std::error_code() : windows::errorOf(code);
}

// Windows ends no program for a file-size limit: nothing to ignore.
void ignoreFileSizeSignal() {}

FileOps& fileOps() {
  static FileOps ops{writeOnce, cutTo};
  return ops;
}

std::size_t pageSize() {
  static const std::size_t size = [] {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize > 0 ? static_cast<std::size_t>(info.dwPageSize) : std::size_t{4096};
  }();
  return size;
}

// Windows has no descriptor table to share: each handle is the process's.
std::error_code useOwnDescriptorTable() { return std::make_error_code(std::errc::function_not_supported); }

// Windows does not count a thread's disk reads: the time alone decides.
long blocksReadByThisThread() { return -1; }

// Windows cannot tell whether a file's start is in memory, nor read ahead
// without a buffer to read into: a file counts as in memory, which has the
// hint threads rest.
bool firstByteInMemory(FileHandle) { return true; }
void startReadingIntoMemory(FileHandle, std::int64_t) {}

// Handles are limited only by memory: nothing to hold in reserve.
OwnedFd openReserveDescriptor(std::error_code&) { return OwnedFd(); }

}  // namespace trawl
