#pragma once
// The log's faults as rows of one table: what the log's place holds before
// a logged run, the box the run shows, and the bytes the log keeps. Rows
// that only Linux can make live in log_fault_linux_test.cpp.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/runsupport.h"
#include "support/tempdir.h"

namespace trawl::test {

inline constexpr const char* kLogNeedle = "key";
inline constexpr std::size_t kPage = 4096;

// What the log's place holds before the run and must still hold after it.
struct Before {
  std::string logPath;
  std::string bytes;  // a regular file's content; empty for anything else
  bool regular = true;
  std::string skip = {};  // the row cannot run here, and why
};

struct LogCase {
  const char* kind;
  std::function<Before(const TempDir& state)> make;
  std::string reason;  // empty: the entry is appended
  // Where the run happens (a child of another user, under a limit), or in
  // this process when empty; nullopt: impossible here.
  std::function<std::optional<std::string>(const std::function<std::string()>& run, const Before&,
                                           const TempDir& searched)>
      where = {};
  // What else must hold afterwards.
  std::function<void()> checkAfter = {};
  std::int64_t bigLog = 0;  // a sparse log of this size, whose tail ends in bigLogTail
};

inline void PrintTo(const LogCase& c, std::ostream* os) { *os << c.kind; }

// Whole old entries of some earlier run, a few pages of them.
inline std::string oldEntries(std::size_t atLeast) {
  std::string bytes;
  while (bytes.size() < atLeast) bytes += logEntry("old", {"/somewhere/else.txt"});
  return bytes;
}

inline Before skipRow(std::string why) { return {"", "", false, std::move(why)}; }

inline constexpr std::string_view kBigLogTail = "tail\n";

class LogFault : public ::testing::TestWithParam<LogCase> {
 protected:
  TempDir state;
  TempDir searched;
  std::vector<std::string> names;

  // Long matching names, so that the entry is longer than a page.
  void SetUp() override {
    for (int i = 0; i < 30; ++i) {
      names.push_back(std::string(150, 'n') + std::to_string(100 + i) + ".txt");
      searched.write(names.back(), "key");
    }
  }

  std::vector<std::string> found() const {
    std::vector<std::string> paths;
    for (const auto& n : names) paths.push_back(searched.file(n));
    return paths;
  }

  void check() {
    const LogCase& c = GetParam();
    const Before before = c.make(state);
    if (!before.skip.empty()) GTEST_SKIP() << before.skip;
    const std::string entry = logEntry(kLogNeedle, found());
    ASSERT_GT(entry.size(), kPage);

    const std::function<std::string()> run = [&] {
      RecordingWindow window;
      window.folder = searched.path();
      window.files = names;
      window.search = kLogNeedle;
      window.logKept = true;
      SearchRun searchRun(window, fixedTimeOptions(before.logPath));
      const bool ended = runToEnd(searchRun, window);
      return ended ? window.transcript : window.transcript + "(the run did not end)\n";
    };
    const std::optional<std::string> transcript = c.where ? c.where(run, before, searched) : run();
    if (!transcript) GTEST_SKIP() << "cannot become user nobody here, so permissions cannot be checked as root";

    const std::string box =
        c.reason.empty() ? ""
                         : "box log failed " + before.logPath + ": " + c.reason + " [" + names.back() + " | 0 of 3]\n";
    EXPECT_EQ(*transcript, reportLine(kLogNeedle, found()) + box);

    if (c.bigLog > 0) {
      EXPECT_EQ(fileSize(before.logPath), c.bigLog + static_cast<std::int64_t>(entry.size()));
      EXPECT_EQ(readAt(before.logPath, c.bigLog - 5, entry.size() + 10), std::string(kBigLogTail) + entry);
    } else if (before.regular) {
      EXPECT_EQ(readFile(before.logPath), before.bytes + (c.reason.empty() ? entry : ""));
    } else {
      std::error_code error;
      EXPECT_FALSE(std::filesystem::is_regular_file(before.logPath, error)) << "a log appeared";
    }
    if (c.checkAfter) c.checkAfter();
  }
};

}  // namespace trawl::test
