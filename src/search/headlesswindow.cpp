/*
 * Keeps posted tasks in a map ordered by due time, under one mutex; runUntil sleeps until the
 * earliest is due, then runs it unlocked, so a task may itself post.
 */
#include "search/headlesswindow.h"

#include <new>

namespace trawl {

void HeadlessWindow::post(std::chrono::milliseconds delay, std::function<void()> task) {
  try {
    std::lock_guard lock(mutex_);
    tasks_.emplace(Clock::now() + delay, std::move(task));
  } catch (const std::bad_alloc&) {
    // Unwinding has already released the lock, so postLost can take the same mutex without
    // deadlock.
    postLost();
    throw;
  }
  posted_.notify_one();
}

void HeadlessWindow::postLost() noexcept {
  {
    std::lock_guard lock(mutex_);
    postLost_ = true;
  }
  posted_.notify_one();
}

bool HeadlessWindow::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!done()) {
    std::function<void()> task;
    bool lost = false;
    {
      std::unique_lock lock(mutex_);
      for (;;) {
        const auto now = Clock::now();
        if (postLost_ || (!tasks_.empty() && tasks_.begin()->first <= now)) break;
        // Comes after the due check, so a task already due still runs past the deadline; done is
        // asked again only once something has run.
        if (now >= deadline) return false;
        const auto wakeAt = tasks_.empty() ? deadline : std::min(deadline, tasks_.begin()->first);
        posted_.wait_until(lock, wakeAt);
      }
      if (postLost_) {
        postLost_ = false;
        lost = true;
      } else {
        task = std::move(tasks_.begin()->second);
        tasks_.erase(tasks_.begin());
      }
    }
    if (!lost)
      task();
    else if (onPostLost_)
      onPostLost_();
  }
  return true;
}

}  // namespace trawl
