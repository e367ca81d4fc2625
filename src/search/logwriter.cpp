#include "search/logwriter.h"

#include "util/appendfile.h"
#include "util/detachedtask.h"
#include "util/paths.h"

namespace trawl {

namespace {

std::error_code appendNow(const std::string& record, const std::string& logPath) {
  if (logPath.empty())  // no home folder to keep it in
    return std::make_error_code(std::errc::no_such_file_or_directory);
  if (const std::error_code error = ensureParentFolder(logPath)) return error;
  return AppendToFile(record, logPath);
}

}  // namespace

LogWrite appendLogEntry(std::string record, std::string logPath, std::chrono::milliseconds patience) {
  const auto append = DetachedTask<std::error_code>::start(
      [record = std::move(record), logPath = std::move(logPath)] { return appendNow(record, logPath); });
  if (append.startError()) return {true, append.startError()};
  if (!append.waitFor(patience)) return {false, {}};
  return {true, append.result()};
}

}  // namespace trawl
