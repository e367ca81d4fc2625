#pragma once
// Shared by the tests of whole runs: runs through the
// recording window, their expected transcripts, fixtures too large or too
// odd for TempDir alone, and runs in a forked child (another user, a process
// limit) whose transcript comes back to the test.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/searchrun.h"
#include "support/recordingwindow.h"

namespace trawl::test {

inline constexpr const char* kFaultTime = "1:02:03 pm";

// A generous bound for one run of these fixtures; a run that takes longer
// is taken to hang.
inline constexpr std::chrono::seconds kRunBound{120};

// Options with a fixed time of day, so transcripts compare as literals.
RunOptions fixedTimeOptions(const std::string& logPath = {}, unsigned workers = 0);

// Start, then play the user-interface thread until the run has ended and
// its log entry has been told its outcome or a stall; false when that has
// not come within kRunBound.
bool runToEnd(SearchRun& run, RecordingWindow& window);

// The transcript line of a completed run's report, as RecordingWindow
// writes it.
std::string reportLine(const std::string& needle, const std::vector<std::string>& paths);

// The log entry AppendToFile leaves for that report, final line feed
// included.
std::string logEntry(const std::string& needle, const std::vector<std::string>& paths);

// A file of `size` bytes that ends in `tail` and is a hole before it.
void writeSparse(const std::string& path, std::int64_t size, std::string_view tail);

// `bytes` bytes of `path` from `offset` (fewer at its end).
std::string readAt(const std::string& path, std::int64_t offset, std::size_t bytes);

std::int64_t fileSize(const std::string& path);

// Makes a folder (and the way to it) open to others, so that an
// unprivileged child can reach what lies in it.
void openToOthers(const std::string& folder);

// Runs `body` in a forked child and hands back the text it returns.
// `unprivileged`: a child of root first becomes nobody (see
// runUnprivileged). nullopt when that was impossible; a child that fails
// otherwise gives a text saying so, which no expectation matches.
std::optional<std::string> textFromChild(const std::function<std::string()>& body, bool unprivileged = false);

// Whether a ThreadSanitizer or AddressSanitizer build runs, where figures
// of time and memory say little.
bool sanitized();
bool threadSanitized();

}  // namespace trawl::test
