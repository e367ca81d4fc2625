/*
 * Runs a search to its end under a fixed clock, builds the text it should have shown or logged,
 * and makes and reads back the files it works on. fixedTimeOptions and the expected texts share
 * kFaultTime, which is what lets them match. textFromChild carries a text out of a forked child
 * through a file in memory. Refused system calls throw with errno.
 */
#include "support/runsupport.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "search/report.h"
#include "support/tempdir.h"

namespace trawl::test {
namespace {

[[noreturn]] void fail(const std::string& what) { throw std::system_error(errno, std::generic_category(), what); }

// One write may take only part of the bytes, so the rest is offered again until none is left; an
// interrupted call is simply repeated.
void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail("write");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

RunOptions fixedTimeOptions(const std::string& logPath, unsigned workers) {
  RunOptions options;
  options.workers = workers;
  options.logPath = logPath;
  options.timeOfDay = [] { return std::string(kFaultTime); };
  return options;
}

bool runToEnd(SearchRun& run, RecordingWindow& window) {
  run.start();
  // Both conditions are needed: a run can have stopped while its log entry is still awaited.
  return window.runUntil([&] { return !run.running() && !run.logAwaited(); }, kRunBound);
}

std::string reportLine(const std::string& needle, const std::vector<std::string>& paths) {
  return "report\n" + buildReport(needle, paths, kFaultTime) + "\n";
}

std::string logEntry(const std::string& needle, const std::vector<std::string>& paths) {
  // The qualifier is needed because this function hides the outer one of the same name.
  return trawl::logEntry(buildReport(needle, paths, kFaultTime));
}

void writeSparse(const std::string& path, std::int64_t size, std::string_view tail) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) fail("open " + path);
  // ftruncate sets the full length first, then the tail goes over the last bytes: size 10 with a
  // tail of 3 writes at offset 7. A tail longer than the size gives a negative offset, which
  // pwrite refuses.
  const bool ok = ::ftruncate(fd, size) == 0 &&
                  ::pwrite(fd, tail.data(), tail.size(), size - static_cast<std::int64_t>(tail.size())) ==
                      static_cast<ssize_t>(tail.size());
  // close may change errno, so the value from the failed call is kept for fail.
  const int saved = errno;
  ::close(fd);
  errno = saved;
  if (!ok) fail("sparse " + path);
}

std::string readAt(const std::string& path, std::int64_t offset, std::size_t bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail("open " + path);
  std::string out(bytes, '\0');
  const ssize_t n = ::pread(fd, out.data(), bytes, offset);
  ::close(fd);
  if (n < 0) fail("pread " + path);
  // Cuts the buffer to what was read; an offset at or past the end gives an empty string.
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::int64_t fileSize(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) fail("stat " + path);
  return st.st_size;
}

void openToOthers(const std::string& folder) {
  if (::chmod(folder.c_str(), 0755) != 0) fail("chmod " + folder);
}

// A file in memory, unlike a pipe, takes a text of any length that memory allows without a reader,
// so the parent can wait for the child first and read afterwards.
std::optional<std::string> textFromChild(const std::function<std::string()>& body, bool unprivileged) {
  // The child writes into a file both share, opened before the fork, so a
  // child that became another user can still hand its text back.
  const int fd = ::memfd_create("child-text", MFD_CLOEXEC);
  if (fd < 0) fail("memfd_create");
  const auto child = [&] {
    writeAll(fd, body());
    return 0;
  };
  const int code = unprivileged ? runUnprivileged(child) : runInChild(child);
  std::string text;
  // The text counts only after a clean exit, so a half-written one is never taken for the result.
  if (code == 0) {
    char buffer[65536];
    ssize_t n;
    off_t at = 0;
    // The child's writes moved the file offset that both processes share, so reading goes by
    // explicit offsets from 0.
    while ((n = ::pread(fd, buffer, sizeof buffer, at)) > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
      at += n;
    }
  }
  ::close(fd);
  // The code has this meaning only for an unprivileged child; from an ordinary one it is reported
  // as a failure like any other.
  if (unprivileged && code == kCannotDropPrivileges) return std::nullopt;
  if (code != 0) return "the child failed with exit code " + std::to_string(code);
  return text;
}

// GCC names the sanitizers in macros of its own, Clang through __has_feature.
#if defined(__has_feature)
#define TRAWL_HAS_FEATURE(name) __has_feature(name)
#else
// Without this fallback, a compiler lacking __has_feature could not parse the #if lines below.
#define TRAWL_HAS_FEATURE(name) 0
#endif

bool threadSanitized() {
#if defined(__SANITIZE_THREAD__) || TRAWL_HAS_FEATURE(thread_sanitizer)
  return true;
#else
  return false;
#endif
}

bool sanitized() {
#if defined(__SANITIZE_ADDRESS__) || TRAWL_HAS_FEATURE(address_sanitizer)
  return true;
#else
  // A ThreadSanitizer build counts as sanitized too, so callers need not ask both.
  return threadSanitized();
#endif
}

}  // namespace trawl::test
