#pragma once
// The names of a folder in list order, held in one block: each name's bytes
// ended by a NUL, and where each begins. About 4 bytes a name beyond the
// name itself, and a few allocations for any number of names, so a list of
// a million files is made, shared and let go of at once. Immutable once
// made: the file list shows it and a run reads it without a copy.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace trawl {

class FileNames {
 public:
  FileNames() = default;
  FileNames(std::initializer_list<std::string_view> names) { for (std::string_view name : names) add(name); }
  explicit FileNames(const std::vector<std::string>& names) {
    for (const std::string& name : names) add(name);
  }
  // `bytes` holds NUL-ended names in any order; `starts` says where each of
  // them begins, in list order.
  FileNames(std::string bytes, std::vector<std::uint32_t> starts)
      : bytes_(std::move(bytes)), starts_(std::move(starts)) {}

  std::size_t size() const { return starts_.size(); }
  bool empty() const { return starts_.empty(); }
  std::string_view operator[](std::size_t i) const { return c_str(i); }
  const char* c_str(std::size_t i) const { return bytes_.data() + starts_[i]; }
  // The bytes held, for a decision on giving memory back.
  std::size_t footprint() const { return bytes_.capacity() + starts_.capacity() * sizeof(std::uint32_t); }

  std::vector<std::string> strings() const {
    std::vector<std::string> names;
    names.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) names.emplace_back((*this)[i]);
    return names;
  }

  friend bool operator==(const FileNames& a, const FileNames& b) {
    if (a.size() != b.size()) return false;
    // Two listings of an unchanged folder read it in the same order.
    if (a.starts_ == b.starts_ && a.bytes_ == b.bytes_) return true;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (std::strcmp(a.c_str(i), b.c_str(i)) != 0) return false;
    return true;
  }

 private:
  void add(std::string_view name) {
    starts_.push_back(static_cast<std::uint32_t>(bytes_.size()));
    bytes_.append(name);
    bytes_.push_back('\0');
  }

  std::string bytes_;
  std::vector<std::uint32_t> starts_;
};

// A store shared by the file list and the runs that took it. A big one is
// let go of on a thread of its own, which hands the freed memory back to
// the system; the last owner does not wait for that.
std::shared_ptr<const FileNames> shareFileNames(FileNames names);

}  // namespace trawl
