#include "util/folderlisting.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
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
// in one block, and a key for each; the sorted list keeps the block and
// only orders where the names begin. On a folder of 100 000 files a
// std::string apiece costs more in allocation and page faults than the
// directory read itself.
class NameTable {
 public:
  // Room for about `expected` names; space not written to costs nothing.
  void reserve(std::size_t expected) {
    keys_.reserve(expected);
    bytes_.reserve(expected * 16);
  }

  // False when the names outgrow what a FileNames can address.
  bool add(std::string_view name) {
    if (bytes_.size() + name.size() + 1 > std::numeric_limits<std::uint32_t>::max()) return false;
    std::uint64_t head = 0;
    for (std::size_t k = 0; k < std::min<std::size_t>(name.size(), 8); ++k)
      head |= std::uint64_t{asciiLower(static_cast<unsigned char>(name[k]))} << (56 - 8 * k);
    keys_.push_back({head, static_cast<std::uint32_t>(bytes_.size())});
    bytes_.append(name.data(), name.size() + 1);  // the NUL after it too
    return true;
  }

  // The names sorted ignoring ASCII letter case; names that differ only in
  // case keep a fixed order all the same. Leaves the table empty.
  std::shared_ptr<const FileNames> sorted() {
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
    std::vector<std::uint32_t> starts;
    starts.reserve(keys_.size());
    for (const Key& key : keys_) starts.push_back(key.offset);
    keys_ = {};
    return shareFileNames(FileNames(std::move(bytes_), std::move(starts)));
  }

 private:
  struct Key {
    std::uint64_t head;    // the first eight folded bytes, big-endian, zero-padded
    std::uint32_t offset;  // where the name begins in bytes_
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

// The type of what the entry names, links followed; 0 when it cannot be told.
mode_t entryType(int folderFd, const dirent& entry) {
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return static_cast<mode_t>(DTTOIF(entry.d_type));
  struct stat st;
  return fstatat(folderFd, entry.d_name, &st, 0) == 0 ? st.st_mode & S_IFMT : 0;
}

}  // namespace

bool isTextFileName(std::string_view name) {
  if (name.size() < 4) return false;
  const char* ext = name.data() + name.size() - 4;
  return ext[0] == '.' && asciiLower(ext[1]) == 't' && asciiLower(ext[2]) == 'x' && asciiLower(ext[3]) == 't';
}

FolderEntries listFolder(const std::string& folder, std::error_code* error, const EntriesRead& onRead) {
  if (error) error->clear();
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  if (!dir) {
    if (error) *error = posix::lastError();
    return {};
  }
  const int fd = dirfd(dir.get());
  NameTable files;
  NameTable subfolders;
  files.reserve(expectedEntries(fd));
  std::size_t seen = 0;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir.get());
    if (!entry) break;
    if (++seen % kEntriesPerProgress == 0 && onRead) onRead(seen);
    const std::string_view name(entry->d_name);
    if (name[0] == '.') continue;
    // A stat only for a name that could go in a list: a link or an entry
    // of no told type may be a folder, and only a *.txt name a text file.
    const bool textName = isTextFileName(name);
    if (!textName && entry->d_type != DT_DIR && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) continue;
    const mode_t type = entryType(fd, *entry);
    bool added = true;
    if (type == S_IFDIR)
      added = subfolders.add(name);
    else if (type == S_IFREG && textName)
      added = files.add(name);
    if (!added) {
      errno = EOVERFLOW;
      break;
    }
  }
  if (errno != 0) {
    if (error) *error = posix::lastError();
    return {};
  }
  return {subfolders.sorted(), files.sorted()};
}

std::vector<std::string> listTextFiles(const std::string& folder, std::error_code* error) {
  return listFolder(folder, error).textFiles->strings();
}

std::vector<std::string> listSubfolders(const std::string& folder, std::error_code* error) {
  return listFolder(folder, error).subfolders->strings();
}

}  // namespace trawl
