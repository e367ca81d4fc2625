#include "util/appendfile.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "util/fileio.h"

namespace trawl {
namespace {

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

std::string noteText(const PendingAppend& note) {
  char text[128];
  const int n = std::snprintf(text, sizeof text, kNoteFormat, note.device, note.inode, note.from, note.bytes);
  return n > 0 && static_cast<std::size_t>(n) < sizeof text ? std::string(text, static_cast<std::size_t>(n))
                                                             : std::string();
}

// A note is text that reads as the format and gives back exactly that text
// when written again: nothing torn, added or spelt another way.
std::optional<PendingAppend> readNote(const std::string& notePath) {
  std::error_code error;
  const OwnedFd file = openRegularFile(notePath, OpenFor::Reading, error, nullptr, Links::Refuse);
  if (!file) return std::nullopt;
  char text[128];
  const long n = readSome(file.get(), text, sizeof text - 1, error);
  if (n <= 0) return std::nullopt;
  text[n] = '\0';
  PendingAppend note;
  if (std::sscanf(text, kNoteFormat, &note.device, &note.inode, &note.from, &note.bytes) != 4 || note.from < 0 ||
      note.bytes <= 0 || noteText(note) != std::string_view(text, static_cast<std::size_t>(n)))
    return std::nullopt;
  return note;
}

// False when the note could not be left; the append then goes on without
// it, as safe as before against anything but the process being killed.
bool writeNote(const std::string& notePath, const PendingAppend& note) {
  std::error_code error;
  OwnedFd file = openRegularFile(notePath, OpenFor::Rewriting, error, nullptr, Links::Refuse);
  if (!file) return false;
  const std::string text = noteText(note);
  return !text.empty() && !writeAll(file.get(), text.data(), text.size()) && !file.close();
}

// Cuts back the tail that a killed append of this same file left, as its
// note describes it. `state` is the file's under the lock; its size is
// brought up to date.
std::error_code mendTornTail(FileHandle file, FileState& state, const std::string& notePath) {
  const std::optional<PendingAppend> note = readNote(notePath);
  if (!note || note->device != state.device || note->inode != state.inode) return {};
  // Only a strict part of the record: nothing of it, or all of it, is whole.
  if (state.size <= note->from || state.size >= note->from + note->bytes) return {};
  if (const std::error_code error = cutFile(file, note->from)) return error;
  state.size = note->from;
  return {};
}

// Writes the record in pieces, asking `stop` before each.
std::error_code writePieces(FileHandle file, std::string_view record, const AppendStop& stop) {
  for (std::size_t at = 0; at < record.size(); at += kAppendPiece) {
    if (stop && stop()) return std::make_error_code(std::errc::operation_canceled);
    const std::size_t n = std::min(kAppendPiece, record.size() - at);
    if (const std::error_code error = writeAll(file, record.data() + at, n)) return error;
  }
  return {};
}

}  // namespace

std::string pendingAppendPath(const std::string& path) { return path + ".pending"; }

std::error_code AppendToFile(std::string_view record, const std::string& path, const AppendStop& stop) {
  if (path.empty()) return {};
  ignoreFileSizeSignal();
  std::error_code error;
  OwnedFd file = openRegularFile(path, OpenFor::Appending, error);
  if (!file) return error;

  // The size only counts once no other writer can add to it.
  FileState state;
  error = lockWithin(file.get(), std::chrono::seconds(1));
  if (!error) error = stateOf(file.get(), state);
  const std::string notePath = pendingAppendPath(path);
  if (!error) error = mendTornTail(file.get(), state, notePath);
  if (!error) {
    writeNote(notePath, {state.device, state.inode, static_cast<long long>(state.size),
                         static_cast<long long>(record.size())});
    error = writePieces(file.get(), record, stop);
    // A record that could not be cut back keeps its note, so that the
    // next append tries again.
    const bool whole = !error || !cutFile(file.get(), state.size);
    if (whole) (void)removeFile(notePath);
  }
  // Closing releases the lock.
  if (const std::error_code closeError = file.close(); closeError && !error) error = closeError;
  return error;
}

}  // namespace trawl
