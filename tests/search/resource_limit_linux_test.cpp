// Runs under a process limit, in a child that becomes user nobody (the limit
// on threads does not bind root). Each row's run either goes on with what it
// got, telling the user about every file it could not read, or says why it
// cannot start and changes nothing, as after an empty search box. Out of
// descriptors, one box says so and the run ends as after Stop, whether the
// limit binds at Start or once the run has begun.

#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/runsupport.h"
#include "support/tempdir.h"

namespace trawl::test {
namespace {

struct LimitCase {
  const char* kind;
  int resource;
  // The limit to set, worked out in the child just before the run.
  std::function<rlim_t()> limit;
  // The transcript, given the searched folder.
  std::function<std::string(const TempDir&)> expected;
  std::string searchAfter;  // what the search box holds after Start
  // The sanitizers check an object's type through a pipe of their own,
  // which a limit on descriptors refuses them.
  bool sanitizersNeedIt = false;
  // The limit binds once the run has read the folder's path (after what
  // Start itself sets up), not before Start.
  bool duringTheRun = false;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.kind; }

// The lowest descriptor free now: with it as the limit, the next open fails.
rlim_t lowestFreeDescriptor() {
  const int fd = ::dup(0);
  ::close(fd);
  return static_cast<rlim_t>(fd);
}

const LimitCase kCases[] = {
    // The child is itself one of the user's processes, so a limit of one
    // refuses every thread. Starting the workers threw inside Start and
    // ended the program.
    {"NoThreadCanBeMade", RLIMIT_NPROC, [] { return rlim_t{1}; },
     [](const TempDir&) { return std::string("box cannot start: Resource temporarily unavailable [ | 0 of 0]\n"); },
     "KEY"},
    // A box per file, then a report, were shown, and in the window a box
    // per file that could not be painted for want of a descriptor.
    {"NoDescriptorLeftAtStart", RLIMIT_NOFILE, lowestFreeDescriptor,
     [](const TempDir&) { return std::string("box out of descriptors [ | 0 of 0]\n"); }, "KEY", true},
    {"NoDescriptorLeftDuringTheRun", RLIMIT_NOFILE, lowestFreeDescriptor,
     [](const TempDir&) { return std::string("box out of descriptors [a.txt | 0 of 0]\n"); }, "key", true, true},
};

// A window whose folder path is read with a hook, as the run reads it.
struct HookedWindow : RecordingWindow {
  std::function<void()> onFolderPath;
  std::string folderPath() const override {
    if (onFolderPath) onFolderPath();
    return RecordingWindow::folderPath();
  }
};

class ResourceLimit : public ::testing::TestWithParam<LimitCase> {
 protected:
  TempDir dir;
};

TEST_P(ResourceLimit, IsToldAndLeavesNothingHalfDone) {
  const LimitCase& c = GetParam();
  if (c.sanitizersNeedIt && sanitized()) GTEST_SKIP() << "the sanitizers need free descriptors of their own";
  openToOthers(dir.path());
  dir.write("a.txt", "the key");
  dir.write("b.txt", "a key too");
  const auto transcript = textFromChild(
      [&] {
        HookedWindow window;
        window.folder = dir.path();
        window.files = {"a.txt", "b.txt"};
        window.search = "KEY";
        window.logKept = true;
        const std::string log = dir.file("trawlmrk.log");
        SearchRun run(window, fixedTimeOptions(log, 2));
        bool limited = false;
        const auto setLimit = [&] {
          const rlim_t value = c.limit();
          const rlimit limit{value, value};
          limited = ::setrlimit(c.resource, &limit) == 0;
        };
        if (c.duringTheRun)
          window.onFolderPath = setLimit;
        else
          setLimit();
        run.start();
        if (!limited) return std::string("setrlimit failed\n");
        if (run.running() && !window.runUntil([&] { return !run.running(); }, kRunBound))
          return window.transcript + "(the run did not end)\n";
        window.runUntil([&] { return !run.logAwaited(); }, kRunBound);
        return window.transcript + "search box: " + window.search + "\n" +
               (::access(log.c_str(), F_OK) == 0 ? "a log\n" : "");
      },
      true);
  if (!transcript) GTEST_SKIP() << "cannot become user nobody here, and root is not bound by a limit on threads";
  EXPECT_EQ(*transcript, c.expected(dir) + "search box: " + c.searchAfter + "\n");
}

INSTANTIATE_TEST_SUITE_P(Rows, ResourceLimit, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.kind); });

}  // namespace
}  // namespace trawl::test
