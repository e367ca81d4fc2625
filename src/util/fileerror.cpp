/*
 * Gives FileError values an error category of their own, so that they travel as std::error_code
 * beside errno values.
 */
#include "util/fileerror.h"

#include <string>

namespace trawl {
namespace {

class FileErrorCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "trawl.file"; }
  std::string message(int value) const override {
    switch (static_cast<FileError>(value)) {
      case FileError::NotRegularFile:
        return "not a regular file";
      case FileError::LockedByAnotherProgram:
        return "locked by another program";
      case FileError::ReadBackDiffers:
        return "what was written did not read back the same";
      case FileError::ReadOnly:
        return "the file is read-only";
    }
    // Reached by a number that is no enumerator, such as 0.
    return "unknown file error";
  }
};

}  // namespace

const std::error_category& fileErrorCategory() {
  // Error categories compare by address, so every code must refer to this single object, made on
  // first use.
  static const FileErrorCategory category;
  return category;
}

std::error_code make_error_code(FileError e) { return {static_cast<int>(e), fileErrorCategory()}; }

}  // namespace trawl
