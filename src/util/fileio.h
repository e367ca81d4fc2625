#pragma once
// The file layer's seam with the system. Every call of the file layer to the
// system is made in util/<platform>/: these functions, OwnedFd's close and
// the platform's part of replacefile.h. The reading of the scan's files and
// the log's append are written once, above them, and call the system
// through them alone; a second platform is a folder of its own beside
// util/posix/, picked in util/CMakeLists.txt.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

#include "util/fileerror.h"
#include "util/ownedfd.h"

namespace trawl {

enum class OpenFor {
  Reading,
  Appending,  // writes go to the end; a missing file is made
  Rewriting,  // a missing file is made, an existing one emptied
};
enum class Links { Follow, Refuse };

// What the system tells of an open file.
struct FileState {
  std::int64_t size = 0;
  std::uint64_t device = 0;  // with inode, which file it is
  std::uint64_t inode = 0;
};

// Opens the regular file at `path`. The open never blocks (a FIFO cannot
// hang it) and anything but a regular file is closed at once and refused
// with FileError::NotRegularFile; a file that is made gets the permissions
// the umask leaves of rw-r--r--. `state`, when given, is the file's as
// opened. On failure the result holds nothing and `error` says why: the
// open's own reason, or NotRegularFile.
OwnedFd openRegularFile(const std::string& path, OpenFor how, std::error_code& error, FileState* state = nullptr,
                        Links links = Links::Follow);

// Whether something other than a regular file is at `path` (a folder, FIFO,
// device or socket), links followed; false for nothing there.
bool holdsOtherThanRegularFile(const std::string& path);

// Whether no folder is at `path` any more: nothing there, or something else
// in its place. False when the system cannot tell (a folder on the way that
// this user may not enter).
bool folderGone(const std::string& path);

std::error_code stateOf(FileHandle file, FileState& state);

// Reads at most `size` bytes at the file's position into `data`, retrying an
// interrupted read; a file opened without blocking that still says "try
// again" gets one blocking retry, then its error, not a spin. The bytes read
// (0 at the end), or -1 with `error` set.
long readSome(FileHandle file, void* data, std::size_t size, std::error_code& error);

// Writes all of `data`, retrying interrupted and short writes; the system's
// reason when it cannot.
std::error_code writeAll(FileHandle file, const char* data, std::size_t size);

// Makes the file `size` bytes long.
std::error_code cutFile(FileHandle file, std::int64_t size);

// An exclusive lock on the file, waiting at most `patience` for another
// holder (FileError::LockedByAnotherProgram then). Closing releases it.
std::error_code lockWithin(FileHandle file, std::chrono::milliseconds patience);

// Removes the name `path`; nothing there counts as removed.
std::error_code removeFile(const std::string& path);

// Has a file-size limit fail a write with EFBIG instead of ending the
// program with a signal. Idempotent; for every writer of files.
void ignoreFileSizeSignal();

// The two operations whose failure a test cannot bring about from outside
// (a write after the open, the cut-back of a failed append), called through
// this table so that a test can put a failing one in place for one call.
// Changed by tests only, while no other thread works on files.
struct FileOps {
  // Writes at most `size` bytes once: how many, or -1 with `error` set.
  long (*writeSome)(FileHandle file, const char* data, std::size_t size, std::error_code& error);
  std::error_code (*cut)(FileHandle file, std::int64_t size);
};
FileOps& fileOps();

// For the scan's reading: how large a page of memory is, blocks the
// calling thread has had read from a disk so far (-1 where the system does
// not count them per thread), whether the file's first byte is in memory
// already (false where the system cannot tell), and a request to start
// reading its first `size` bytes into memory without waiting for them.
std::size_t pageSize();
long blocksReadByThisThread();

// A descriptor held in reserve, on the null device, for a caller that must
// still have one when files have taken every other; with the reason when
// none is left. Empty and no error where the system sets no such limit.
OwnedFd openReserveDescriptor(std::error_code& error);
bool firstByteInMemory(FileHandle file);
void startReadingIntoMemory(FileHandle file, std::int64_t size);

}  // namespace trawl
