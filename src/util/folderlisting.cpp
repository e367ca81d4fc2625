#include "util/folderlisting.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace trawl {

namespace {

unsigned char asciiLower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

bool lessIgnoringCase(const std::string& a, const std::string& b) {
  const auto cmp = [](char x, char y) {
    return asciiLower(static_cast<unsigned char>(x)) < asciiLower(static_cast<unsigned char>(y));
  };
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), cmp)) return true;
  if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), cmp)) return false;
  return a < b;  // the same but for case: a fixed order all the same
}

// The entries of `folder` that are not hidden and that `keep` takes, sorted.
// A folder that cannot be read to its end gives its error, not a short list.
template <class Keep>
std::vector<std::string> listEntries(const std::string& folder, std::error_code* error, Keep keep) {
  std::vector<std::string> names;
  if (error) error->clear();
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  if (!dir) {
    if (error) *error = std::error_code(errno, std::generic_category());
    return names;
  }
  const int fd = dirfd(dir.get());
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir.get());
    if (!entry) break;
    if (entry->d_name[0] != '.' && keep(fd, *entry)) names.emplace_back(entry->d_name);
  }
  if (errno != 0) {
    if (error) *error = std::error_code(errno, std::generic_category());
    return {};
  }
  std::sort(names.begin(), names.end(), lessIgnoringCase);
  return names;
}

// The type of what the entry names, links followed.
bool entryIs(int folderFd, const dirent& entry, mode_t type) {
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
    return static_cast<mode_t>(DTTOIF(entry.d_type)) == type;
  struct stat st;
  return fstatat(folderFd, entry.d_name, &st, 0) == 0 && (st.st_mode & S_IFMT) == type;
}

}  // namespace

bool isTextFileName(const std::string& name) {
  if (name.size() < 4) return false;
  const char* ext = name.c_str() + name.size() - 4;
  return ext[0] == '.' && asciiLower(ext[1]) == 't' && asciiLower(ext[2]) == 'x' && asciiLower(ext[3]) == 't';
}

std::vector<std::string> listTextFiles(const std::string& folder, std::error_code* error) {
  return listEntries(folder, error, [](int fd, const dirent& entry) {
    return isTextFileName(entry.d_name) && entryIs(fd, entry, S_IFREG);
  });
}

std::vector<std::string> listSubfolders(const std::string& folder, std::error_code* error) {
  return listEntries(folder, error, [](int fd, const dirent& entry) { return entryIs(fd, entry, S_IFDIR); });
}

}  // namespace trawl
