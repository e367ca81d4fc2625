#include "util/appendfile.h"

#include <io.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

#include "util/windows/winfile.h"

namespace trawl {
namespace {

using windows::lastError;
using windows::OwnedHandle;

// Writers lock one byte far past any log's end: Windows locks are mandatory,
// and a lock on the data itself would keep readers of the log out.
constexpr ULONGLONG kLockOffset = 1ULL << 62;

OVERLAPPED at(ULONGLONG offset) {
  OVERLAPPED place{};
  place.Offset = static_cast<DWORD>(offset);
  place.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return place;
}

std::error_code lockWithin(HANDLE file, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    OVERLAPPED place = at(kLockOffset);
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &place)) return {};
    if (GetLastError() != ERROR_LOCK_VIOLATION && GetLastError() != ERROR_IO_PENDING) return lastError();
    if (std::chrono::steady_clock::now() >= deadline) return make_error_code(FileError::LockedByAnotherProgram);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void unlock(HANDLE file) {
  OVERLAPPED place = at(kLockOffset);
  UnlockFileEx(file, 0, 1, 0, &place);
}

std::error_code cutBack(HANDLE file, long long size) {
  LARGE_INTEGER to;
  to.QuadPart = size;
  if (!SetFilePointerEx(file, to, nullptr, FILE_BEGIN) || !SetEndOfFile(file)) return lastError();
  return {};
}

// What names one file whatever path leads to it: the volume and the file's index there.
struct FileIdentity {
  unsigned long long volume = 0;
  unsigned long long index = 0;
  long long size = 0;
};

std::error_code identify(HANDLE file, FileIdentity& id) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file, &info)) return lastError();
  id.volume = info.dwVolumeSerialNumber;
  id.index = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  id.size = (static_cast<long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  return {};
}

// The note an append leaves beside the file while its record is under way:
// which file, where it ended, how long the record is. One short line, so a
// note that is not exactly this shape (torn, or somebody else's) is no note.
struct PendingAppend {
  unsigned long long volume = 0;
  unsigned long long index = 0;
  long long from = 0;
  long long bytes = 0;
};

constexpr const char* kNoteFormat = "trawlmark append 1 %llu %llu %lld %lld\n";

std::optional<PendingAppend> readNote(const std::string& notePath) {
  const OwnedHandle note(CreateFileW(windows::wide(notePath).c_str(), GENERIC_READ, windows::kShareAll, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!note || GetFileType(note.get()) != FILE_TYPE_DISK) return std::nullopt;
  char text[128];
  DWORD n = 0;
  if (!ReadFile(note.get(), text, sizeof text - 1, &n, nullptr) || n == 0) return std::nullopt;
  text[n] = '\0';
  PendingAppend pending;
  int end = 0;
  if (std::sscanf(text, "trawlmark append 1 %llu %llu %lld %lld\n%n", &pending.volume, &pending.index,
                  &pending.from, &pending.bytes, &end) != 4 ||
      end != static_cast<int>(n) || pending.from < 0 || pending.bytes <= 0)
    return std::nullopt;
  return pending;
}

// False when the note could not be left; the append then goes on without
// it, as safe as before against anything but the process being killed.
bool writeNote(const std::string& notePath, const PendingAppend& pending) {
  const OwnedHandle note(CreateFileW(windows::wide(notePath).c_str(), GENERIC_WRITE, windows::kShareAll, nullptr,
                                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!note || GetFileType(note.get()) != FILE_TYPE_DISK) return false;
  char text[128];
  const int n = std::snprintf(text, sizeof text, kNoteFormat, pending.volume, pending.index, pending.from, pending.bytes);
  DWORD written = 0;
  return n > 0 && WriteFile(note.get(), text, static_cast<DWORD>(n), &written, nullptr) &&
         written == static_cast<DWORD>(n);
}

// Cuts back the tail that a killed append of this same file left, as its
// note describes it. `id` is the file's state under the lock; its size is
// brought up to date.
std::error_code mendTornTail(HANDLE file, FileIdentity& id, const std::string& notePath) {
  const std::optional<PendingAppend> note = readNote(notePath);
  if (!note || note->volume != id.volume || note->index != id.index) return {};
  // Only a strict part of the record: nothing of it, or all of it, is whole.
  if (id.size <= note->from || id.size >= note->from + note->bytes) return {};
  if (const std::error_code error = cutBack(file, note->from)) return error;
  id.size = note->from;
  return {};
}

// Writes the record in pieces at the file's end, asking `stop` before each.
std::error_code writePieces(HANDLE file, long long end, const std::string& record, const AppendStop& stop) {
  for (std::size_t done = 0; done < record.size();) {
    if (stop && stop()) return std::make_error_code(std::errc::operation_canceled);
    const auto n = static_cast<DWORD>(std::min(kAppendPiece, record.size() - done));
    OVERLAPPED place = at(static_cast<ULONGLONG>(end) + done);
    DWORD written = 0;
    if (!WriteFile(file, record.data() + done, n, &written, &place)) return lastError();
    if (written == 0) return std::make_error_code(std::errc::io_error);
    done += written;
  }
  return {};
}

}  // namespace

std::error_code writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const int n = ::_write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 1U << 30)));
    if (n < 0) return {errno, std::generic_category()};
    if (n == 0) return std::make_error_code(std::errc::io_error);
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return {};
}

// Windows ends no program for a file-size limit: nothing to ignore.
void ignoreFileSizeSignal() {}

std::string pendingAppendPath(const std::string& path) { return path + ".pending"; }

std::error_code AppendToFile(std::string_view text, const std::string& path, const AppendStop& stop) {
  if (path.empty()) return {};
  const OwnedHandle file(CreateFileW(windows::wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, windows::kShareAll,
                                     nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    const DWORD attributes = GetFileAttributesW(windows::wide(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
      return make_error_code(FileError::NotRegularFile);
    return lastError();
  }
  if (GetFileType(file.get()) != FILE_TYPE_DISK) return make_error_code(FileError::NotRegularFile);

  // The size only counts once no other writer can add to it.
  if (const std::error_code error = lockWithin(file.get(), std::chrono::seconds(1))) return error;
  FileIdentity id;
  const std::string notePath = pendingAppendPath(path);
  std::error_code error = identify(file.get(), id);
  if (!error) error = mendTornTail(file.get(), id, notePath);
  if (!error) {
    std::string record;
    record.reserve(text.size() + 1);
    record.append(text);
    record += '\n';
    writeNote(notePath, {id.volume, id.index, id.size, static_cast<long long>(record.size())});
    error = writePieces(file.get(), id.size, record, stop);
    // A record that could not be cut back keeps its note, so that the
    // next append tries again.
    const bool whole = !error || !cutBack(file.get(), id.size);
    if (!error && !FlushFileBuffers(file.get())) error = lastError();
    if (whole) DeleteFileW(windows::wide(notePath).c_str());
  }
  unlock(file.get());
  return error;
}

}  // namespace trawl
