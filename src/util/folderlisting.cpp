#include "util/folderlisting.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>

namespace trawl {

namespace {

unsigned char asciiLower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// A stable least-significant-byte radix sort on `head`; a byte that every
// key shares costs one counting pass and no move.
template <class Key>
void sortByHead(std::vector<Key>& keys) {
  std::vector<Key> spare(keys.size());
  for (int shift = 0; shift < 64; shift += 8) {
    std::size_t count[257] = {};
    for (const Key& k : keys) ++count[((k.head >> shift) & 0xFF) + 1];
    if (std::find(std::begin(count), std::end(count), keys.size()) != std::end(count)) continue;
    for (int b = 0; b < 256; ++b) count[b + 1] += count[b];
    for (const Key& k : keys) spare[count[(k.head >> shift) & 0xFF]++] = k;
    keys.swap(spare);
  }
}

// Sorts ignoring ASCII letter case; names that differ only in case keep a
// fixed order all the same. Each name is folded once, not once per
// comparison, and its first eight folded bytes ride along as a number, so
// that most comparisons touch no string: on a folder of 100 000 files the
// comparisons had been most of the listing's time.
void sortIgnoringCase(std::vector<std::string>& names) {
  struct Key {
    std::uint64_t head;  // the first eight folded bytes, big-endian, zero-padded
    std::size_t index;
  };
  std::vector<std::string> folded(names.size());
  std::vector<Key> keys(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    folded[i] = names[i];
    std::uint64_t head = 0;
    for (std::size_t k = 0; k < folded[i].size(); ++k) {
      const unsigned char c = asciiLower(static_cast<unsigned char>(folded[i][k]));
      folded[i][k] = static_cast<char>(c);
      if (k < 8) head |= std::uint64_t{c} << (56 - 8 * k);
    }
    keys[i] = {head, i};
  }
  // A name holds no NUL, so zero padding sorts a shorter name first, as the
  // strings would; std::string compares as unsigned bytes, like the heads.
  // The heads go through a radix sort, since a folder's order is close to
  // random and comparison sorting them was most of what is left; only runs
  // of equal heads need the strings.
  sortByHead(keys);
  const auto tail = [&](const Key& a, const Key& b) {
    if (const int c = folded[a.index].compare(folded[b.index]); c != 0) return c < 0;
    return names[a.index] < names[b.index];
  };
  for (auto run = keys.begin(); run != keys.end();) {
    const auto end = std::find_if(run, keys.end(), [&](const Key& k) { return k.head != run->head; });
    if (end - run > 1) std::sort(run, end, tail);
    run = end;
  }
  std::vector<std::string> sorted;
  sorted.reserve(names.size());
  for (const Key& key : keys) sorted.push_back(std::move(names[key.index]));
  names = std::move(sorted);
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
  sortIgnoringCase(names);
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
