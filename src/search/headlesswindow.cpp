/*
 * Posted tasks go into a map ordered by due time, and the thread inside runUntil takes them out
 * one by one and runs them with the mutex released.
 */
#include "search/headlesswindow.h"

namespace trawl {

void HeadlessWindow::post(std::chrono::milliseconds delay, std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.emplace(Clock::now() + delay, std::move(task));
  }
  posted_.notify_one();
}

bool HeadlessWindow::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!done()) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      for (;;) {
        const auto now = Clock::now();
        if (!tasks_.empty() && tasks_.begin()->first <= now) break;
        if (now >= deadline) return false;
        const auto wakeAt = tasks_.empty() ? deadline : std::min(deadline, tasks_.begin()->first);
        posted_.wait_until(lock, wakeAt);
      }
      // Taken out and erased under the lock but run after it, so the task may itself call post()
      // without deadlock.
      task = std::move(tasks_.begin()->second);
      tasks_.erase(tasks_.begin());
    }
    task();
  }
  return true;
}

}  // namespace trawl
