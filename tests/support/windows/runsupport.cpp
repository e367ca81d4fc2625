/*
 * Gives whole-run tests on Windows the same helpers as on Linux, with files handled through Win32
 * handles. The run helpers pair a fixed time of day with expected texts built from that same time.
 * The file helpers convert the path, do their work, close the handle and only then throw on
 * failure. What would need permission bits or a fork throws at once.
 */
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
  // Waits for the log's outcome as well as the run's end, and gives false once kRunBound has
  // passed.
  return window.runUntil([&] { return !run.running() && !run.logAwaited(); }, kRunBound);
}

std::string reportLine(const std::string& needle, const std::vector<std::string>& paths) {
  return "report\n" + buildReport(needle, paths, kFaultTime) + "\n";
}

std::string logEntry(const std::string& needle, const std::vector<std::string>& paths) {
  // Names the outer namespace because the function would otherwise find only itself, which takes
  // other arguments.
  return trawl::logEntry(buildReport(needle, paths, kFaultTime));
}

namespace {

// Measures first, then converts. The length excludes a closing null, which std::wstring supplies
// itself; an empty path gives an empty name.
std::wstring wide(const std::string& path) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  std::wstring name(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), name.data(), n);
  return name;
}

// Lets other handles read, write, rename or delete the file while a helper has it open, and lets
// the helper open a file others are writing.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

[[noreturn]] void fail(const std::string& what) {
  throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), what);
}

}  // namespace

// The end set past the data, as the Linux twin's ftruncate does; the file
// system decides whether the gap takes room (under Wine: the host's hole).
void writeSparse(const std::string& path, std::int64_t size, std::string_view tail) {
  const HANDLE h = CreateFileW(wide(path).c_str(), GENERIC_WRITE, kShareAll, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) fail("open " + path);
  LARGE_INTEGER at;
  at.QuadPart = size;
  DWORD written = 0;
  // SetEndOfFile cuts or extends the file at the current position, so the pointer has to move
  // there first.
  bool ok = SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && SetEndOfFile(h);
  // Back by the tail's length, so that the tail ends exactly at the end of the file: size 10 and a
  // tail of 3 give position 7.
  at.QuadPart = size - static_cast<std::int64_t>(tail.size());
  ok = ok && SetFilePointerEx(h, at, nullptr, FILE_BEGIN) &&
       WriteFile(h, tail.data(), static_cast<DWORD>(tail.size()), &written, nullptr) && written == tail.size();
  // CloseHandle may replace the last error, so it is saved and put back for fail to read.
  const DWORD error = GetLastError();
  CloseHandle(h);
  SetLastError(error);
  if (!ok) fail("sparse " + path);
}

std::int64_t fileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  const std::wstring name = wide(path);
  if (!GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data))
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "stat " + path);
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined. A
  // high half of 1 and a low half of 5 make 4294967301.
  return (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::string readAt(const std::string& path, std::int64_t offset, std::size_t bytes) {
  const HANDLE h = CreateFileW(wide(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) fail("open " + path);
  std::string out(bytes, '\0');
  LARGE_INTEGER at;
  at.QuadPart = offset;
  DWORD n = 0;
  // Reading at or past the end succeeds with a count of 0, so the result is then an empty string
  // and not an error.
  const bool ok = SetFilePointerEx(h, at, nullptr, FILE_BEGIN) &&
                  ReadFile(h, out.data(), static_cast<DWORD>(bytes), &n, nullptr);
  CloseHandle(h);
  if (!ok) fail("read " + path);
  out.resize(n);
  return out;
}

// No permission bits for others and no fork: the rows that need them do not
// run on Windows.
void openToOthers(const std::string& folder) { throw std::runtime_error("no permission bits on Windows: " + folder); }
// Throwing, and not returning nullopt, keeps a mistaken call from passing for a child that could
// not drop its privileges.
std::optional<std::string> textFromChild(const std::function<std::string()>&, bool) {
  throw std::runtime_error("no fork on Windows");
}

// Fixed answers here, so checks of time and memory are not relaxed on Windows on a sanitizer's
// account.
bool threadSanitized() { return false; }
bool sanitized() { return false; }

}  // namespace trawl::test
