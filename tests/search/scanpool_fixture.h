#pragma once
// The scan pool with a taker that writes down what it is handed, for the
// pool's own tests.

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "search/headlesswindow.h"
#include "search/scanpool.h"
#include "support/tempdir.h"

namespace trawl::test {

using namespace std::chrono_literals;

// Every file taken, in the order handed over, as "index:name" with a "*"
// for a match, a "?" for a missing file and a "!" for an unreadable one;
// "end" once all are taken.
struct Recorder final : ScanPool::Taker {
  std::string taken;
  std::size_t count = 0;
  bool ended = false;
  std::function<void()> inTake;  // run inside each take(), as a box would
  ScanPool::FrontShown frontAnswer = ScanPool::FrontShown::Shown;

  ScanPool::AfterTake take(std::size_t index, std::string_view name, const FileResult& result) override {
    const char* mark = result.matchOffset >= 0                              ? "*"
                       : result.status == FileResult::Status::Missing    ? "?"
                       : result.status == FileResult::Status::Unreadable ? "!"
                                                                         : "";
    taken += std::to_string(index) + ":" + std::string(name) + mark + " ";
    ++count;
    if (inTake) inTake();
    return ScanPool::AfterTake::GoOn;
  }
  void allTaken() override {
    taken += "end";
    ended = true;
  }
  ScanPool::FrontShown front(std::size_t, std::string_view, const ScanPool::Progress&) override {
    return frontAnswer;
  }
};

// A pool over `names` of `dir` whose asks are answered on the test's thread:
// posted, or as `onOwnersThread` says when it is set and the ask comes on
// that thread.
struct Fixture {
  HeadlessWindow window;
  Recorder recorder;
  std::unique_ptr<ScanPool> pool;
  const std::thread::id owner = std::this_thread::get_id();
  std::function<void(bool urgent)> onOwnersThread;
  std::function<void()> onEveryAsk;  // first thing in every ask, on any thread

  Fixture(const TempDir& dir, std::vector<std::string> names) {
    pool = std::make_unique<ScanPool>(
        dir.path(), shareFileNames(FileNames(names)), "key",
        [this](std::chrono::milliseconds delay, bool urgent) {
          if (onEveryAsk) onEveryAsk();
          if (onOwnersThread && std::this_thread::get_id() == owner)
            onOwnersThread(urgent);
          else
            window.post(delay, [this, urgent] { pool->takeReady(urgent, recorder); });
        },
        1ms);
  }
  ~Fixture() { pool->stop(); }
};

inline std::string expectedTakes(const std::vector<std::string>& names, int matchEvery) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i)
    text += std::to_string(i) + ":" + names[i] + (i % matchEvery == 0 ? "*" : "") + " ";
  return text + "end";
}

inline std::vector<std::string> writeFiles(const TempDir& dir, int count, int matchEvery) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    char name[24];  // room for any int, which -O1 checks
    std::snprintf(name, sizeof name, "f%05d.txt", i);
    dir.write(name, i % matchEvery == 0 ? "a key" : "none");
    names.emplace_back(name);
  }
  return names;
}

}  // namespace trawl::test
