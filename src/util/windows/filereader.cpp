#include "util/filereader.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>

#include "util/windows/winfile.h"

namespace trawl {
namespace {

using windows::lastError;
using windows::OwnedHandle;

std::size_t pageSize() {
  static const std::size_t size = [] {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize > 0 ? static_cast<std::size_t>(info.dwPageSize) : std::size_t{4096};
  }();
  return size;
}

std::size_t roundUpToPages(std::size_t n) {
  const std::size_t page = pageSize();
  return (n + page - 1) / page * page;
}

// From memory, an open and a first read take a few tens of microseconds; one
// that takes longer may have waited for the disk. Windows does not count a
// thread's disk reads, so the time alone decides.
constexpr std::chrono::microseconds kReadFromMemory{200};

// Opens `path` for reading as the scan may, sharing it with every other
// program: missing when nothing is there or the file is hidden or a system
// file; not a regular file for a folder and for anything that is not a disk
// file (a device name such as NUL.txt, a pipe), which are never read, so
// never waited on. The open handle and size, or nothing with `outcome`
// saying why not.
OwnedHandle openRegular(const std::string& path, ReadOutcome& outcome, std::int64_t& size) {
  const std::wstring name = windows::wide(path);
  OwnedHandle file(CreateFileW(name.c_str(), GENERIC_READ, windows::kShareAll, nullptr, OPEN_EXISTING,
                               FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file) {
    const DWORD code = GetLastError();
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND || code == ERROR_INVALID_NAME ||
        (attributes != INVALID_FILE_ATTRIBUTES && windows::isHidden(attributes))) {
      outcome.status = ReadOutcome::Status::Missing;
      return {};
    }
    outcome.status = ReadOutcome::Status::Unreadable;
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
      outcome.error = make_error_code(FileError::NotRegularFile);
    else
      outcome.error = windows::errorOf(code);
    return {};
  }
  BY_HANDLE_FILE_INFORMATION info;
  LARGE_INTEGER length;
  if (GetFileType(file.get()) != FILE_TYPE_DISK) {
    outcome.error = make_error_code(FileError::NotRegularFile);
  } else if (!GetFileInformationByHandle(file.get(), &info) || !GetFileSizeEx(file.get(), &length)) {
    outcome.error = lastError();
  } else if (windows::isHidden(info.dwFileAttributes)) {
    outcome.status = ReadOutcome::Status::Missing;
    return {};
  } else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    outcome.error = make_error_code(FileError::NotRegularFile);
  }
  if (outcome.error) {
    outcome.status = ReadOutcome::Status::Unreadable;
    return {};
  }
  size = length.QuadPart;
  return file;
}

}  // namespace

std::error_code useOwnDescriptorTable() { return std::make_error_code(std::errc::function_not_supported); }

FileReader::FileReader(std::size_t carry, std::size_t chunkSize, std::size_t firstReadSize)
    : carry_(carry),
      chunkSize_(roundUpToPages(std::max<std::size_t>(chunkSize, 1))),
      firstReadSize_(std::min(chunkSize_, roundUpToPages(std::max<std::size_t>(firstReadSize, 1)))),
      headroom_(roundUpToPages(carry)),
      blocksRead_(-1) {
  memory_ = static_cast<unsigned char*>(_aligned_malloc(headroom_ + chunkSize_, pageSize()));
  if (!memory_) throw std::bad_alloc();
}

FileReader::~FileReader() { _aligned_free(memory_); }

ReadOutcome FileReader::ReadWholeFile(const std::string& path, ReadSink& sink) {
  using Clock = std::chrono::steady_clock;
  waitedForDisk_ = false;
  const Clock::time_point began = Clock::now();
  ReadOutcome outcome;
  std::int64_t size = 0;
  const OwnedHandle file = openRegular(path, outcome, size);
  if (!file) return outcome;

  // Bytes appended while we read belong to a later run; a file cut short
  // while we read ends where the data ends.
  outcome.length = size;
  if (!sink.opened(size)) return outcome;
  unsigned char* const target = memory_ + headroom_;
  std::int64_t offset = 0;   // file offset of the byte at `target`
  std::size_t lastRead = 0;  // bytes the previous read put at `target`
  while (offset < size) {
    const std::size_t kept = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(carry_), offset));
    if (kept > 0) std::memmove(target - kept, target + lastRead - kept, kept);

    const auto most = static_cast<std::int64_t>(offset == 0 ? firstReadSize_ : chunkSize_);
    const auto want = static_cast<DWORD>(std::min<std::int64_t>(most, size - offset));
    DWORD n = 0;
    // Another program's byte-range lock fails the read (ERROR_LOCK_VIOLATION): the file is unreadable.
    const bool ok = ReadFile(file.get(), target, want, &n, nullptr);
    if (offset == 0 && Clock::now() - began > kReadFromMemory) waitedForDisk_ = true;
    if (!ok) {
      outcome.status = ReadOutcome::Status::Unreadable;
      outcome.error = lastError();
      break;
    }
    if (n == 0) {
      outcome.length = offset;
      break;
    }
    lastRead = n;
    const bool more = sink.chunk(target - kept, kept + lastRead, offset - static_cast<std::int64_t>(kept));
    offset += n;
    if (!more) break;
  }
  return outcome;
}

// Windows has no request to read a file ahead without a buffer to read it
// into: a file that opens counts as in memory already, which has the hint
// threads rest.
ReadHint adviseWillRead(const std::string& path, std::int64_t most, std::int64_t* size) {
  ReadOutcome outcome;
  std::int64_t length = 0;
  if (!openRegular(path, outcome, length)) return ReadHint::Skipped;
  if (size) *size = length;
  return length > 0 && most > 0 ? ReadHint::Cached : ReadHint::Skipped;
}

}  // namespace trawl
