#pragma once
// Work done on a detached thread of its own, so that its caller can stop
// waiting for it: a call that hangs in the kernel (a stalled disk or mount)
// then costs one parked thread, never the caller. The thread keeps only the
// task's shared state alive.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>

#include "util/detachedthread.h"

namespace trawl {

template <class Result>
class DetachedTask {
 public:
  // No task; finished() is false.
  DetachedTask() = default;

  // Starts `work` on a thread of its own. When it ends after somebody has
  // waited for it in vain, `finishedLate` runs on that thread, after the
  // result is in place. When no thread can be made, nothing runs and
  // startError() says why.
  static DetachedTask start(std::function<Result()> work, std::function<void()> finishedLate = {}) {
    DetachedTask task;
    task.state_ = std::make_shared<State>();
    task.state_->finishedLate = std::move(finishedLate);
    task.startError_ = startDetachedThread([state = task.state_, work = std::move(work)]() mutable {
      Result result = work();
      bool late = false;
      {
        const std::lock_guard lock(state->mutex);
        state->result = std::move(result);
        state->finished = true;
        late = state->waitedInVain;
      }
      state->done.notify_all();
      if (late && state->finishedLate) state->finishedLate();
    });
    return task;
  }

  // A task whose work was done here, before this returns: for a caller that
  // would rather wait than do without when no thread can be made.
  static DetachedTask finishedWith(Result result) {
    DetachedTask task;
    task.state_ = std::make_shared<State>();
    task.state_->result = std::move(result);
    task.state_->finished = true;
    return task;
  }

  bool valid() const { return state_ != nullptr; }
  std::error_code startError() const { return startError_; }

  // Waits up to `limit`; true once the work has ended. A wait that runs out
  // marks the task as waited for in vain.
  bool waitFor(std::chrono::milliseconds limit) const {
    if (!state_ || startError_) return false;
    std::unique_lock lock(state_->mutex);
    if (state_->done.wait_for(lock, limit, [&] { return state_->finished; })) return true;
    state_->waitedInVain = true;
    return false;
  }

  bool finished() const {
    if (!state_) return false;
    const std::lock_guard lock(state_->mutex);
    return state_->finished;
  }

  // True when somebody has already waited for it in vain.
  bool waitedInVain() const {
    if (!state_) return false;
    const std::lock_guard lock(state_->mutex);
    return state_->waitedInVain;
  }

  // What the work gave; only once finished.
  const Result& result() const { return state_->result; }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool waitedInVain = false;
    Result result{};
    std::function<void()> finishedLate;
  };

  std::shared_ptr<State> state_;
  std::error_code startError_;
};

}  // namespace trawl
