// The log's faults that only Linux can make (permissions for another user,
// FIFOs and devices in the log's place, a full file system, a file-size
// limit), as rows of log_fault_rows.h, and several programs logging at once.

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "log_fault_rows.h"
#include "support/runsupport.h"
#include "support/tempdir.h"

namespace trawl::test {
namespace {

Before regularLog(const TempDir& state, std::string bytes, mode_t mode = 0644) {
  const std::string path = state.write("trawlmrk.log", bytes);
  ::chmod(path.c_str(), mode);
  return {path, std::move(bytes)};
}

// Held by the FIFO row while its run goes on.
int fifoReader = -1;

// A 64 KiB tmpfs with exactly one page left and a log that fills its last
// page, so the entry (longer than a page) is written in part and must be cut
// back.
std::string mountedTmpfs;

Before skipRow(std::string why) { return {"", "", false, std::move(why)}; }

Before fullTmpfs(const TempDir& state) {
  if (::geteuid() != 0) return skipRow("mounting a small tmpfs needs root");
  const std::string mountPoint = state.mkdir("small");
  if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
    return skipRow(std::string("cannot mount a tmpfs here: ") + std::strerror(errno));
  mountedTmpfs = mountPoint;
  const std::string old = oldEntries(kPage).substr(0, kPage);
  const std::string log = mountPoint + "/trawlmrk.log";
  const std::string filler = mountPoint + "/filler";
  {
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool ok = fd >= 0 && ::write(fd, old.data(), old.size()) == static_cast<ssize_t>(old.size());
    if (fd >= 0) ::close(fd);
    if (!ok) return skipRow("cannot write the tmpfs log");
  }
  const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const std::string page(kPage, 'f');
  std::int64_t filled = 0;
  while (fd >= 0 && ::write(fd, page.data(), page.size()) == static_cast<ssize_t>(page.size())) filled += kPage;
  const bool ok = fd >= 0 && filled >= static_cast<std::int64_t>(kPage) && ::ftruncate(fd, filled - kPage) == 0;
  if (fd >= 0) ::close(fd);
  if (!ok) return skipRow("cannot fill the tmpfs");
  return {log, old};
}

// The run in a child that is user nobody, for permissions to apply.
std::optional<std::string> asNobody(const std::function<std::string()>& run, const Before&, const TempDir& searched) {
  openToOthers(searched.path());
  return textFromChild(run, true);
}

// The run in a child whose files may grow to the old log's size and a little.
std::optional<std::string> underAFileSizeLimit(const std::function<std::string()>& run, const Before& before,
                                               const TempDir&) {
  return textFromChild([&] {
    const rlimit limit{static_cast<rlim_t>(before.bytes.size() + 100), RLIM_INFINITY};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("setrlimit failed\n");
    std::string transcript = run();
    // The transcript goes back through a file too.
    const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &none);
    return transcript;
  });
}

void noByteReachedTheFifo() {
  char byte;
  EXPECT_LT(::read(fifoReader, &byte, 1), 1) << "the FIFO received bytes";
}

const LogCase kCases[] = {
    {"ReadOnlyLog", [](const TempDir& s) { openToOthers(s.path()); return regularLog(s, oldEntries(1), 0444); },
     "Permission denied", asNobody},
    {"ReadOnlyStateFolderWithoutALog",
     [](const TempDir& s) {
       openToOthers(s.path());
       const std::string folder = s.mkdir("Marlowfen");
       ::chmod(folder.c_str(), 0555);
       return Before{folder + "/trawlmrk.log", "", false};
     },
     "Permission denied", asNobody},
    {"FifoWithoutAReaderInTheLogsPlace", [](const TempDir& s) { return Before{s.mkfifo("trawlmrk.log"), "", false}; },
     "No such device or address"},
    {"FifoWithAReaderInTheLogsPlace",
     [](const TempDir& s) {
       const std::string path = s.mkfifo("trawlmrk.log");
       fifoReader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
       return Before{path, "", false};
     },
     "not a regular file", {}, noByteReachedTheFifo},
    {"LinkToDevFull", [](const TempDir& s) { return Before{s.symlink("/dev/full", "trawlmrk.log"), "", false}; },
     "not a regular file"},
    {"FullSmallTmpfs", fullTmpfs, "No space left on device"},
    {"FileSizeLimit", [](const TempDir& s) { return regularLog(s, oldEntries(1)); }, "File too large",
     underAFileSizeLimit},
};

class LinuxLogFault : public LogFault {
 protected:
  void TearDown() override {
    if (fifoReader >= 0) ::close(fifoReader);
    fifoReader = -1;
    if (!mountedTmpfs.empty()) ::umount2(mountedTmpfs.c_str(), MNT_DETACH);
    mountedTmpfs.clear();
  }
};

TEST_P(LinuxLogFault, IsReportedAndTheLogKeepsItsBytes) { check(); }

INSTANTIATE_TEST_SUITE_P(Rows, LinuxLogFault, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.kind); });

// Four programs keep logging at once: every entry arrives whole, directly
// followed by its own separator, none lost, none interleaved.
TEST(LogUnderLoad, ConcurrentLoggedRunsLeaveEveryEntryWhole) {
  constexpr int kProcesses = 4, kRuns = 500;
  TempDir searched, state;
  const std::string log = state.file("Marlowfen/trawlmrk.log");
  std::string text;
  for (int p = 0; p < kProcesses; ++p)
    for (int r = 1; r < kRuns; r += 2) text += "id" + std::to_string(p) + "-" + std::to_string(r) + ".\n";
  const std::string file = searched.write("ids.txt", text);
  // Odd runs find their string, even ones do not; each quotes its own.
  const auto needle = [](int p, int r) {
    return "id" + std::to_string(p) + "-" + std::to_string(r) + (r % 2 ? "." : "-absent");
  };

  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    children.push_back(startChild([&, p] {
      ::close(gate[1]);
      char byte;
      if (::read(gate[0], &byte, 1) < 0) return 1;  // all start together, when the gate closes
      for (int r = 0; r < kRuns; ++r) {
        RecordingWindow window;
        window.folder = searched.path();
        window.files = {"ids.txt"};
        window.search = needle(p, r);
        window.logKept = true;
        SearchRun run(window, fixedTimeOptions(log, 1));
        if (!runToEnd(run, window) || window.transcript.find("box") != std::string::npos) return 1;
      }
      return 0;
    }));
  }
  ::close(gate[0]);
  ::close(gate[1]);
  for (pid_t child : children) EXPECT_EQ(waitChild(child), 0);

  const std::string bytes = readFile(log);
  std::map<int, int> nextRun;  // each program's entries in its own order
  std::size_t at = 0;
  int entries = 0, switches = 0, previous = -1;
  const std::string title = "Trawlmark Results for \"id";
  while (at < bytes.size()) {
    ASSERT_EQ(bytes.compare(at, title.size(), title), 0) << "torn entry at byte " << at;
    const int p = bytes[at + title.size()] - '0';
    ASSERT_TRUE(p >= 0 && p < kProcesses) << "at byte " << at;
    const int r = nextRun[p]++;
    const std::string expected = logEntry(needle(p, r), r % 2 ? std::vector<std::string>{file} : std::vector<std::string>{});
    ASSERT_EQ(bytes.compare(at, expected.size(), expected), 0)
        << "entry " << entries << " at byte " << at << " is not program " << p << "'s run " << r;
    at += expected.size();
    ++entries;
    switches += previous >= 0 && p != previous;
    previous = p;
  }
  EXPECT_EQ(entries, kProcesses * kRuns);
  for (int p = 0; p < kProcesses; ++p) EXPECT_EQ(nextRun[p], kRuns);
  std::printf("[ figures  ] %d entries appended by %d programs at once (%d changes of program), %zu bytes, none torn\n",
              entries, kProcesses, switches, bytes.size());
}

}  // namespace
}  // namespace trawl::test
