#pragma once
// Adding records to the log.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

#include "util/fileerror.h"

namespace trawl {

// Asked before each piece of a record is written; true stops the append,
// which then cuts the record back.
using AppendStop = std::function<bool()>;

// Adds `record`, byte for byte, at the end of the regular file at `path`,
// creating it when missing. An empty path does nothing. The record is
// written under an exclusive lock, so that two programs never interleave, in
// pieces of kAppendPiece bytes; on any failure, and when `stop` says so, the
// file is cut back to exactly the bytes it had and the reason is returned
// (operation_canceled for a stop).
//
// A process that ends in the middle (killed) cannot cut back, so before its
// first byte an append records beside the file (pendingAppendPath) where the
// file ended and how long the record is, and removes that note once the
// record is whole or cut back; a cut-back that fails keeps the note. The next
// append, under the lock, cuts back a tail that such a note describes: a
// strict part of a record of that same file. Anything else (a whole record, a
// file replaced or shortened since) is left as it is.
//
// A lock that another program holds for more than about a second is a
// failure too, not a wait without end. A file-size limit fails the write
// (ignoreFileSizeSignal) instead of ending the program.
std::error_code AppendToFile(std::string_view record, const std::string& path, const AppendStop& stop = {});

inline constexpr std::size_t kAppendPiece = 64 * 1024;

// Where an append to `path` notes the record it is writing.
std::string pendingAppendPath(const std::string& path);

}  // namespace trawl
