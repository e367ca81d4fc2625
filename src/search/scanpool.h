#pragma once
// Scans the listed files of one run on worker threads and hands each file's
// result, in list order, to one taker.
//
// Workers claim files no further ahead of the taker than a fixed look-ahead,
// so memory for results stays bounded whatever the taker's pace and however
// many files the folder holds. The pool knows nothing of windows: it asks
// for the taker's attention through a callback, and the taker answers with
// takeReady().
//
// Threads: the owner's thread makes, starts and stops the pool and is the
// taker's; hold() and release() may come from any thread; workers are the
// pool's own, and so are the hinting threads that begin when the workers'
// reads wait for the disk: they ask the system to start reading the files
// that workers will claim next, and read nothing themselves. Nothing here
// waits for a worker or a hinting thread. One stuck in a read (or an open)
// of a stalled disk keeps only the pool's shared state alive, never its
// owner, and calls no callback once stop() has returned.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "search/filescan.h"
#include "util/filenames.h"

namespace trawl {

class ScanPool {
 public:
  // The front file, still being read, as far as it has come.
  struct Progress {
    bool opened = false;  // its length is known
    std::int64_t length = 0;
    std::int64_t scanned = 0;  // bytes searched without a match so far
  };

  // What the taker does with the files as takeReady() hands them over, on
  // the taker's thread, in this order: take() for each finished file in
  // list order, then either allTaken() once the last file is taken or
  // front() for the first file not finished.
  class Taker {
   public:
    // File `index` (`name` as listed) is finished; `result` is good until
    // this returns. It may show a box, and return false when the run has
    // ended meanwhile: nothing more is handed over in this step.
    virtual bool take(std::size_t index, std::string_view name, const FileResult& result) = 0;
    // Every file has been taken (or there was none). Comes once.
    virtual void allTaken() = 0;
    // File `index` is the first not finished. False when it is too soon to
    // show it: the pool asks for the taker again once the interval has
    // passed.
    virtual bool front(std::size_t index, std::string_view name, const Progress& progress) = 0;

   protected:
    ~Taker() = default;
  };

  // Asks for the taker to call takeReady(urgent) after `delay`. Called on
  // worker threads, from release() and from takeReady(), never after stop()
  // has returned.
  // `urgent` asks come with no delay: an end, a file that failed, or
  // workers waiting for room. At most one ask of each kind is outstanding
  // at a time; takeReady() answers it.
  using Attention = std::function<void(std::chrono::milliseconds delay, bool urgent)>;

  // The taker is asked for at most once an `interval` while files only make
  // progress. Makes no thread; on the owner's thread.
  ScanPool(std::string folder, std::shared_ptr<const FileNames> names, std::string needle, Attention attention,
           std::chrono::milliseconds interval);
  // Stops; never waits for a worker.
  ~ScanPool();
  ScanPool(const ScanPool&) = delete;
  ScanPool& operator=(const ScanPool&) = delete;

  // When threads of the pool's own ask the system to start reading the
  // files that workers will claim next: while the workers' reads wait for
  // the disk, or (for tests) for every file from the start, in memory or not.
  enum class Hints { WhileReadsWait, Always };

  // Owner's thread, once. Starts up to `workers` workers and returns how
  // many began. Fewer when the system refuses a thread (or memory): `error`
  // then says why. Each worker may run `lookaheadPerWorker` files ahead of
  // the taker.
  unsigned start(unsigned workers, std::error_code& error, std::size_t lookaheadPerWorker = 1024,
                 Hints hints = Hints::WhileReadsWait);

  // Owner's thread. No further file is claimed or read, and no Attention
  // call follows once this returns.
  void stop();

  // Any thread. While held, workers stand still between chunks and take no
  // new file, and takeReady() hands nothing over.
  void hold();
  // Any thread. Undoes one hold(); the last one lets workers go on and asks
  // for the taker at once.
  void release();

  // Taker's thread, in answer to an ask of this kind (or unasked). Hands
  // the files finished since the last step to `taker` in list order, then
  // the front one's progress; their rooms go to later files. Does nothing
  // while held, nor from inside a Taker call of its own (a box open there):
  // the release, or the step that is open, takes what is left.
  void takeReady(bool urgent, Taker& taker);

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace trawl
