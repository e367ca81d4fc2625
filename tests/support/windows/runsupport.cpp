#include "support/runsupport.h"

#include <windows.h>

#include <stdexcept>
#include <system_error>

#include "search/report.h"
#include "support/tempdir.h"

namespace trawl::test {

RunOptions fixedTimeOptions(const std::string& logPath, unsigned workers) {
  RunOptions options;
  options.workers = workers;
  options.logPath = logPath;
  options.timeOfDay = [] { return std::string(kFaultTime); };
  return options;
}

bool runToEnd(SearchRun& run, RecordingWindow& window) {
  run.start();
  return window.runUntil([&] { return !run.running() && !run.logAwaited(); }, kRunBound);
}

std::string reportLine(const std::string& needle, const std::vector<std::string>& paths) {
  return "report\n" + buildReport(needle, paths, kFaultTime) + "\n";
}

std::string logEntry(const std::string& needle, const std::vector<std::string>& paths) {
  return trawl::logEntry(buildReport(needle, paths, kFaultTime));
}

std::int64_t fileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  const int n = MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  std::wstring name(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), name.data(), n);
  if (!GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data))
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "stat " + path);
  return (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::string readAt(const std::string& path, std::int64_t offset, std::size_t bytes) {
  return readFile(path).substr(static_cast<std::size_t>(offset), bytes);
}

bool threadSanitized() { return false; }
bool sanitized() { return false; }

}  // namespace trawl::test
