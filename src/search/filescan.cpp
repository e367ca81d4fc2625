#include "search/filescan.h"

#include "search/matcher.h"
#include "util/fileio.h"
#include "util/filereader.h"
#include "util/paths.h"

namespace trawl {

namespace {

// Searches the chunks as the reader delivers them.
struct Sink final : ReadSink {
  ScanProgress& progress;
  Matcher::FileScan fileScan;
  std::int64_t match = -1;
  std::int64_t scanned = 0;

  Sink(ScanProgress& p, const Matcher& matcher) : progress(p), fileScan(matcher.begin()) {}

  bool opened(std::int64_t size) override {
    progress.opened(size);
    return true;
  }

  bool chunk(const unsigned char* data, std::size_t size, std::int64_t offset) override {
    if (!progress.goOn()) return false;
    const std::int64_t at = fileScan.feed(data, size, offset);
    if (at >= 0) {
      match = at;
      return false;
    }
    // An occurrence that waits for the next chunk is not yet known to be none.
    const std::int64_t waiting = fileScan.pending();
    scanned = waiting >= 0 ? waiting : offset + static_cast<std::int64_t>(size);
    progress.scanned(scanned);
    return true;
  }
};

FileResult::Status statusOf(const ReadOutcome& outcome, const std::string& folder) {
  switch (outcome.status) {
    case ReadOutcome::Status::Read: return FileResult::Status::Read;
    case ReadOutcome::Status::Missing:
      return folderGone(folder) ? FileResult::Status::FolderGone : FileResult::Status::Missing;
    case ReadOutcome::Status::Unreadable: break;
  }
  return FileResult::Status::Unreadable;
}

}  // namespace

FileResult scanFile(FileReader& reader, const Matcher& matcher, const std::string& folder, const std::string& name,
                    ScanProgress& progress) {
  Sink sink(progress, matcher);
  const ReadOutcome outcome = reader.ReadWholeFile(fullPath(folder, name), sink);
  FileResult result;
  result.status = statusOf(outcome, folder);
  result.error = outcome.error;
  result.length = outcome.length;
  result.scanned = sink.scanned;
  result.matchOffset = sink.match;
  // A scan that the run stopped is never taken, so what finish() says then
  // does not matter.
  if (sink.match < 0 && outcome.status == ReadOutcome::Status::Read) result.matchOffset = sink.fileScan.finish();
  return result;
}

}  // namespace trawl
