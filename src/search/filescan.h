#pragma once
// One listed file's scan, as a worker does it: read in chunks, searched as
// they come, and what the file came to.

#include <cstdint>
#include <string>
#include <system_error>

namespace trawl {

class FileReader;
class Matcher;

// What one file came to, once finished.
struct FileResult {
  enum class Status {
    Read,         // read to its end, or up to its first match
    Missing,      // nothing is there
    Unreadable,   // something is there but could not be read; `error` says why
    FolderGone,   // missing because the searched folder itself is gone
    OutOfMemory,  // the scan could not allocate what it needed
  };
  Status status = Status::Read;
  std::error_code error;
  std::int64_t length = 0;        // as the reader left it: the size at opening, or what there was
  std::int64_t scanned = 0;       // bytes searched without a match before the scan ended
  std::int64_t matchOffset = -1;  // first occurrence, or -1
};

// What a scan tells as it goes, on the scanning thread.
class ScanProgress {
 public:
  // The file is open; `length` is its size now.
  virtual void opened(std::int64_t length) = 0;
  // Before each chunk; may block (a pause). False stops the scan.
  virtual bool goOn() = 0;
  // So many bytes from the file's start are searched and hold no match.
  virtual void scanned(std::int64_t bytes) = 0;

 protected:
  ~ScanProgress() = default;
};

// Scans `name` of `folder` for what `matcher` finds, reading through
// `reader`, whose carry must be the matcher's. Allocates only the path.
FileResult scanFile(FileReader& reader, const Matcher& matcher, const std::string& folder, const std::string& name,
                    ScanProgress& progress);

}  // namespace trawl
