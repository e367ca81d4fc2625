#pragma once
// Why a file could not be read or written, beside the system's errno values.

#include <system_error>

namespace trawl {

enum class FileError {
  NotRegularFile = 1,  // a folder, FIFO, device or socket where a text file was listed
  LockedByAnotherProgram,  // the log stayed locked by another program
  ReadBackDiffers,         // a file just written reads back other than meant, for no reason the system gives
  ReadOnly,                // a file to be replaced that this user may not write
};
const std::error_category& fileErrorCategory();
std::error_code make_error_code(FileError e);

}  // namespace trawl

template <>
struct std::is_error_code_enum<trawl::FileError> : std::true_type {};
