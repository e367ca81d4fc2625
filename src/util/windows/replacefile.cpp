#include "util/replacefile.h"

#include "util/fileerror.h"
#include "util/windows/winfile.h"

namespace trawl {

// Windows replaces a file whole with one rename that writes through: the new
// text goes into a file of its own beside the target, is flushed to disk and
// is moved over the target, so that a reader finds the old bytes or the new.
// The registry holds the settings, so no draft folders are kept here.
void removeDraftIfStale(const std::string&) {}

std::error_code replaceFile(const std::string& path, std::string_view data) {
  const std::wstring target = windows::wide(path);
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return make_error_code(FileError::NotRegularFile);
  const std::wstring draft = target + L".new-" + std::to_wstring(GetCurrentProcessId());
  std::error_code error;
  {
    const windows::OwnedHandle file(
        CreateFileW(draft.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return windows::lastError();
    for (std::size_t done = 0; done < data.size() && !error;) {
      DWORD written = 0;
      const auto n = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1U << 30));
      if (!WriteFile(file.get(), data.data() + done, n, &written, nullptr))
        error = windows::lastError();
      else if (written == 0)
        error = std::make_error_code(std::errc::io_error);
      done += written;
    }
    if (!error && !FlushFileBuffers(file.get())) error = windows::lastError();
  }
  if (!error && !MoveFileExW(draft.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    error = windows::lastError();
  if (error) DeleteFileW(draft.c_str());
  return error;
}

}  // namespace trawl
