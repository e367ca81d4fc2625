#include "search/logwriter.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "util/appendfile.h"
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
  // Shared with the writer, which may outlive the wait and the run.
  struct Pending {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::error_code error;
  };
  auto pending = std::make_shared<Pending>();
  try {
    std::thread([pending, record = std::move(record), logPath = std::move(logPath)] {
      const std::error_code error = appendNow(record, logPath);
      std::lock_guard lock(pending->mutex);
      pending->error = error;
      pending->finished = true;
      pending->done.notify_all();
    }).detach();
  } catch (const std::system_error& e) {
    return {true, e.code()};
  }
  std::unique_lock lock(pending->mutex);
  if (!pending->done.wait_for(lock, patience, [&] { return pending->finished; })) return {false, {}};
  return {true, pending->error};
}

}  // namespace trawl
