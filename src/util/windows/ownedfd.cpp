/*
 * Closes a file handle, turning a failed close into an error code.
 */
#include "util/ownedfd.h"

#include "util/windows/winfile.h"

namespace trawl {

std::error_code closeFileHandle(FileHandle handle) { return CloseHandle(handle) ? std::error_code() : windows::lastError(); }

}  // namespace trawl
