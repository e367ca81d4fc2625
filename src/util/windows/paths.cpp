#include "util/paths.h"

#include <cstdlib>

#include "util/windows/winfile.h"

namespace trawl {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

std::size_t lastSeparator(std::string_view path) { return path.find_last_of("\\/"); }

// "C:\" or "\\server\share\" style: a path that names where it starts.
bool isAbsolute(std::string_view path) {
  return (path.size() >= 3 && path[1] == ':' && isSeparator(path[2])) ||
         (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1]));
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// A file that is there and takes an append from this user, not created here.
bool appendable(const std::string& path) {
  const windows::OwnedHandle file(CreateFileW(windows::wide(path).c_str(), FILE_APPEND_DATA, windows::kShareAll,
                                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return file && GetFileType(file.get()) == FILE_TYPE_DISK;
}

std::error_code ensureFolder(const std::string& folder) {
  const std::wstring name = windows::wide(folder);
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    if (CreateDirectoryW(name.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) return {};
    return windows::lastError();
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return {};
  return std::make_error_code(std::errc::not_a_directory);
}

}  // namespace

std::string fullPath(const std::string& folder, const std::string& name) {
  if (!folder.empty() && isSeparator(folder.back())) return folder + name;
  return folder + '\\' + name;
}

std::string xdgFolder(const char* variable, const char* fallback) {
  if (std::string value = environment(variable); isAbsolute(value)) return value;
  const std::string home = environment("USERPROFILE");
  return isAbsolute(home) ? fullPath(home, fallback) : std::string();
}

// A standard user cannot create a file in C:\, so the log there is used only
// when an earlier program left one that takes an append; else the log is the
// user's own, beside the other per-user data.
std::string defaultLogPath() {
  const std::string legacy = "C:\\trawlmrk.log";
  if (appendable(legacy)) return legacy;
  const std::string local = environment("LOCALAPPDATA");
  return isAbsolute(local) ? fullPath(local, "Marlowfen\\trawlmrk.log") : std::string();
}

std::string folderOf(const std::string& path) {
  const std::size_t at = lastSeparator(path);
  if (at == std::string::npos) return ".";
  if (at == 2 && path[1] == ':') return path.substr(0, 3);  // the root of a drive
  return at == 0 ? path.substr(0, 1) : path.substr(0, at);
}

std::string_view nameOf(std::string_view path) {
  const std::size_t at = lastSeparator(path);
  return at == std::string_view::npos ? path : path.substr(at + 1);
}

std::error_code ensureParentFolder(const std::string& filePath) {
  const std::string parent = folderOf(filePath);
  if (parent == "." || parent.size() <= 3) return {};  // there already: a drive's root
  // Past the drive ("C:\") or the share ("\\server\share\"), which are never made.
  std::size_t from = 3;
  if (isSeparator(parent[0]) && isSeparator(parent[1])) {
    from = parent.find_first_of("\\/", 2);
    from = from == std::string::npos ? parent.size() : parent.find_first_of("\\/", from + 1);
  }
  for (std::size_t next = parent.find_first_of("\\/", from); next != std::string::npos;
       next = parent.find_first_of("\\/", next + 1)) {
    if (isSeparator(parent[next - 1])) continue;  // doubled separator
    if (const std::error_code error = ensureFolder(parent.substr(0, next))) return error;
  }
  return ensureFolder(parent);
}

}  // namespace trawl
