#pragma once
// Scans the listed files of one run on worker threads and publishes each
// file's result, for one taker that takes them in list order.
//
// Workers claim files no further ahead of the taker than a fixed look-ahead,
// so memory for results stays bounded whatever the taker's pace and however
// many files the folder holds. The pool knows nothing of windows: it asks
// for the taker's attention through a callback.
//
// Nothing here waits for a worker. A worker stuck in a read of a stalled
// disk keeps only the pool's shared state alive, never its owner, and calls
// no callback once stop() has returned.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace trawl {

class ScanPool {
 public:
  // What one file came to, once finished.
  struct Result {
    enum class Status {
      Read,        // read to its end, or up to its first match
      Missing,     // nothing is there
      Unreadable,  // something is there but could not be read; `error` says why
      FolderGone,  // missing because the searched folder itself is gone
    };
    Status status = Status::Read;
    std::error_code error;
    std::int64_t length = 0;       // as Read left it
    std::int64_t matchOffset = -1;  // first occurrence, or -1
  };

  // A file being read, as far as it has come.
  struct Progress {
    bool opened = false;     // its length is known
    std::int64_t length = 0;
    std::int64_t scanned = 0;  // bytes searched without a match so far
  };

  // Asks for the taker to look at the results after `delay`. Called on
  // worker threads (and by release()); never after stop() has returned.
  // `urgent` asks are made with no delay: an end, a file that failed, or
  // workers waiting for room.
  using Attention = std::function<void(std::chrono::milliseconds delay, bool urgent)>;

  // The taker is asked for at most once an `interval` while files make
  // progress, and at most one ask of each kind (urgent or not) is
  // outstanding at a time: each is answered by refreshed().
  ScanPool(std::string folder, std::vector<std::string> names, std::string needle, Attention attention,
           std::chrono::milliseconds interval);
  // Stops; never waits for a worker.
  ~ScanPool();
  ScanPool(const ScanPool&) = delete;
  ScanPool& operator=(const ScanPool&) = delete;

  // Starts up to `workers` workers and returns how many began. Fewer when
  // the system refuses a thread (or its buffer): `error` then says why.
  unsigned start(unsigned workers, std::error_code& error);

  // No further file is claimed or read, and no Attention call follows.
  void stop();

  // While held, workers stand still between chunks and take no new file.
  void hold();
  // Undoes one hold(); the last one lets workers go on and asks for the
  // taker at once.
  void release();
  bool held() const;

  std::size_t size() const;
  const std::string& name(std::size_t index) const;

  // File `index`'s result, or nullptr while it is not finished. Only for
  // files not yet taken, and good until taken() passes the file: its room
  // then goes to a later file.
  const Result* finished(std::size_t index) const;
  Progress progress(std::size_t index) const;

  // The taker has taken files [0, count): their results are gone, and
  // workers may go on past them.
  void taken(std::size_t count);

  // The taker answers an ask of this kind; the interval starts again.
  void refreshed(bool urgent);
  // The taker wants to look again once the interval has passed.
  void askLater();

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace trawl
