#include "util/folderlisting.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "util/posixfile.h"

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

// The names of a folder as they are read: their bytes, each ended by a NUL,
// in one block, and a key for each. A std::string apiece and a second,
// sorted vector of them had cost more in allocation and page faults than the
// directory read itself on a folder of 100 000 files.
class NameTable {
 public:
  // Room for about `expected` names; space not written to costs nothing.
  void reserve(std::size_t expected) {
    keys_.reserve(expected);
    bytes_.reserve(expected * 16);
  }

  void add(std::string_view name) {
    std::uint64_t head = 0;
    for (std::size_t k = 0; k < std::min<std::size_t>(name.size(), 8); ++k)
      head |= std::uint64_t{asciiLower(static_cast<unsigned char>(name[k]))} << (56 - 8 * k);
    keys_.push_back({head, bytes_.size()});
    bytes_.append(name.data(), name.size() + 1);  // the NUL after it too
  }

  // The names sorted ignoring ASCII letter case; names that differ only in
  // case keep a fixed order all the same.
  std::vector<std::string> sorted() {
    // A name holds no NUL, so zero padding sorts a shorter name first, as
    // the bytes would. The heads go through a radix sort, since a folder's
    // order is close to random; only runs of equal heads, rare in a real
    // folder, compare the names themselves.
    sortByHead(keys_);
    const auto tail = [&](const Key& a, const Key& b) {
      const char* x = nameAt(a.offset);
      const char* y = nameAt(b.offset);
      if (const int c = compareIgnoringCase(x, y); c != 0) return c < 0;
      return std::strcmp(x, y) < 0;
    };
    for (auto run = keys_.begin(); run != keys_.end();) {
      const auto end = std::find_if(run, keys_.end(), [&](const Key& k) { return k.head != run->head; });
      if (end - run > 1) std::sort(run, end, tail);
      run = end;
    }
    std::vector<std::string> names;
    names.reserve(keys_.size());
    for (const Key& key : keys_) names.emplace_back(nameAt(key.offset));
    return names;
  }

 private:
  struct Key {
    std::uint64_t head;  // the first eight folded bytes, big-endian, zero-padded
    std::size_t offset;  // where the name begins in bytes_
  };

  const char* nameAt(std::size_t offset) const { return bytes_.data() + offset; }

  // Negative, zero or positive as `a` sorts before, with or after `b` when
  // ASCII letter case is ignored, bytes compared unsigned as strcmp does.
  static int compareIgnoringCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
      const int d = asciiLower(static_cast<unsigned char>(*a)) - asciiLower(static_cast<unsigned char>(*b));
      if (d != 0 || *a == '\0') return d;
    }
  }

  std::vector<Key> keys_;
  std::string bytes_;
};

// A guess at how many entries `dir` holds, from its size: file systems give
// a directory's size in bytes of entries or of blocks, at least a few bytes
// an entry. Too high costs only address space, and the cap keeps that small
// where memory is not overcommitted; too low costs a regrowth.
std::size_t expectedEntries(int dirFd) {
  struct stat st;
  if (fstat(dirFd, &st) != 0 || st.st_size <= 0) return 0;
  return static_cast<std::size_t>(std::min<off_t>(st.st_size / 16, off_t{1} << 20));
}

// The entries of `folder` that are not hidden and that `keep` takes, sorted.
// A folder that cannot be read to its end gives its error, not a short list.
template <class Keep>
std::vector<std::string> listEntries(const std::string& folder, std::error_code* error, Keep keep) {
  if (error) error->clear();
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  if (!dir) {
    if (error) *error = posix::lastError();
    return {};
  }
  const int fd = dirfd(dir.get());
  NameTable names;
  names.reserve(expectedEntries(fd));
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir.get());
    if (!entry) break;
    const std::string_view name(entry->d_name);
    if (name[0] != '.' && keep(fd, *entry, name)) names.add(name);
  }
  if (errno != 0) {
    if (error) *error = posix::lastError();
    return {};
  }
  return names.sorted();
}

// The type of what the entry names, links followed.
bool entryIs(int folderFd, const dirent& entry, mode_t type) {
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
    return static_cast<mode_t>(DTTOIF(entry.d_type)) == type;
  struct stat st;
  return fstatat(folderFd, entry.d_name, &st, 0) == 0 && (st.st_mode & S_IFMT) == type;
}

}  // namespace

bool isTextFileName(std::string_view name) {
  if (name.size() < 4) return false;
  const char* ext = name.data() + name.size() - 4;
  return ext[0] == '.' && asciiLower(ext[1]) == 't' && asciiLower(ext[2]) == 'x' && asciiLower(ext[3]) == 't';
}

std::vector<std::string> listTextFiles(const std::string& folder, std::error_code* error) {
  return listEntries(folder, error, [](int fd, const dirent& entry, std::string_view name) {
    return isTextFileName(name) && entryIs(fd, entry, S_IFREG);
  });
}

std::vector<std::string> listSubfolders(const std::string& folder, std::error_code* error) {
  return listEntries(folder, error,
                     [](int fd, const dirent& entry, std::string_view) { return entryIs(fd, entry, S_IFDIR); });
}

}  // namespace trawl
