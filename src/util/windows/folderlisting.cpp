#include "util/folderlisting.h"

#include <algorithm>
#include <cstring>

#include "util/windows/winfile.h"

namespace trawl {
namespace {

unsigned char asciiLower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// The order of the POSIX listing: ASCII letter case ignored, bytes compared
// unsigned, and names that differ only in case in a fixed order all the same.
bool sortsBefore(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t k = 0; k < n; ++k) {
    const int d = asciiLower(static_cast<unsigned char>(a[k])) - asciiLower(static_cast<unsigned char>(b[k]));
    if (d != 0) return d < 0;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return std::strcmp(a.c_str(), b.c_str()) < 0;
}

// The entries of `folder` that are neither hidden nor system files nor dot
// names, in one read, sorted, their names UTF-16 turned UTF-8 whole
// (characters outside the BMP too). A folder that cannot be read to its end
// gives its error, not a short list.
FolderEntries listEntries(const std::string& folder, std::error_code* error, const EntriesRead& onRead) {
  if (error) error->clear();
  std::wstring pattern = windows::wide(folder);
  if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr,
                                 FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) {
    // A drive's root has no "." entry: an empty root finds nothing at all.
    const DWORD code = GetLastError();
    if (code != ERROR_FILE_NOT_FOUND && error) *error = windows::errorOf(code);
    return {};
  }
  std::vector<std::string> subfolders;
  std::vector<std::string> files;
  std::size_t seen = 0;
  do {
    if (++seen % kEntriesPerProgress == 0 && onRead) onRead(seen);
    const std::wstring_view name(entry.cFileName);
    // Dot names too, as the reading of the scan takes them for hidden on every platform.
    if (name.starts_with(L'.') || windows::isHidden(entry.dwFileAttributes)) continue;
    std::string bytes = windows::utf8(name);
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
      subfolders.push_back(std::move(bytes));
    else if (isTextFileName(bytes))
      files.push_back(std::move(bytes));
  } while (FindNextFileW(find, &entry));
  const DWORD code = GetLastError();
  FindClose(find);
  if (code != ERROR_NO_MORE_FILES) {
    if (error) *error = windows::errorOf(code);
    return {};
  }
  std::sort(subfolders.begin(), subfolders.end(), sortsBefore);
  std::sort(files.begin(), files.end(), sortsBefore);
  return {shareFileNames(FileNames(subfolders)), shareFileNames(FileNames(files))};
}

}  // namespace

bool isTextFileName(std::string_view name) {
  if (name.size() < 4) return false;
  const char* ext = name.data() + name.size() - 4;
  return ext[0] == '.' && asciiLower(ext[1]) == 't' && asciiLower(ext[2]) == 'x' && asciiLower(ext[3]) == 't';
}

FolderEntries listFolder(const std::string& folder, std::error_code* error, const EntriesRead& onRead) {
  return listEntries(folder, error, onRead);
}

std::vector<std::string> listTextFiles(const std::string& folder, std::error_code* error) {
  return listFolder(folder, error).textFiles->strings();
}

std::vector<std::string> listSubfolders(const std::string& folder, std::error_code* error) {
  return listFolder(folder, error).subfolders->strings();
}

}  // namespace trawl
