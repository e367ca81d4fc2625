#pragma once
// Adding records to the log.

#include <string>
#include <string_view>
#include <system_error>

#include "util/fileerror.h"

namespace trawl {

// Adds text and one line feed at the end of the file at `path`, creating it
// when missing. An empty path does nothing. The record is one write, under an
// exclusive lock so that two programs never interleave; on any failure the
// file is cut back to exactly the bytes it had, and the reason is returned.
// A lock that another program holds for more than about a second is a
// failure too, not a wait without end. The first call ignores SIGXFSZ for the
// process, so that a file-size limit fails the write instead of ending the
// program.
std::error_code AppendToFile(std::string_view text, const std::string& path);

}  // namespace trawl
