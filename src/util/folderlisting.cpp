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
  return a < b;  // same but for case: a fixed order all the same
}

}  // namespace

bool isTextFileName(const std::string& name) {
  if (name.size() < 4) return false;
  const char* ext = name.c_str() + name.size() - 4;
  return ext[0] == '.' && asciiLower(ext[1]) == 't' && asciiLower(ext[2]) == 'x' && asciiLower(ext[3]) == 't';
}

std::vector<std::string> listTextFiles(const std::string& folder, std::error_code* error) {
  std::vector<std::string> names;
  if (error) error->clear();
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  if (!dir) {
    if (error) *error = std::error_code(errno, std::generic_category());
    return names;
  }
  const int fd = dirfd(dir.get());
  while (const dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name.empty() || name[0] == '.' || !isTextFileName(name)) continue;
    struct stat st;
    // Follows links: a link to a regular file is listed, to anything else not.
    if (fstatat(fd, entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end(), lessIgnoringCase);
  return names;
}

}  // namespace trawl
