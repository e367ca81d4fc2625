#pragma once
// A gate that work waits at until the test opens it, as a call on a stalled
// disk or mount hangs until the disk answers.

#include <condition_variable>
#include <mutex>

namespace trawl::test {

struct Gate {
  std::mutex mutex;
  std::condition_variable changed;
  bool open = false;

  void release() {
    {
      const std::lock_guard lock(mutex);
      open = true;
    }
    changed.notify_all();
  }

  // Returns once the gate is open.
  void pass() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return open; });
  }
};

}  // namespace trawl::test
