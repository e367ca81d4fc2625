#pragma once
// What a window is told of its runs' log entries.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "search/logqueue.h"

namespace trawl {

// The log as a window's runs use it. Entries go to a LogQueue; what becomes
// of them is told on the user-interface thread, through tasks given to
// `post` (RunWindow::post): a failure when its append ends, and "not
// responding" when an entry has no answer within `patience` while no stall
// told before is still unanswered, so that one stall gives one word. A
// written entry is told nothing. Once the LogBook is gone nothing more is
// told or posted. Used on the user-interface thread only.
class LogBook {
 public:
  struct Note {
    enum class Kind { Failed, NotResponding } kind;
    std::string path;
    std::error_code error;  // when Failed
  };
  using Post = std::function<void(std::chrono::milliseconds, std::function<void()>)>;
  using Tell = std::function<void(const Note&)>;

  LogBook(std::shared_ptr<LogQueue> queue, Post post, Tell tell, std::chrono::milliseconds patience);
  ~LogBook();
  LogBook(const LogBook&) = delete;
  LogBook& operator=(const LogBook&) = delete;

  // Queues `entry` (logEntry) for the log at `path`, moved, not copied.
  void append(std::string entry, std::string path);

  // An entry has been told neither its end nor a stall: a program that
  // ends by itself waits for this to clear.
  bool awaiting() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace trawl
