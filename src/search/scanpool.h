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
// Threads: the thread that calls start() is the owner's, and the taker's:
// only it may call start(), stop() and takeReady() from then on, which is
// checked in every build (a call from another thread ends the program with
// a message). hold() and release() may come from any thread. Workers are the
// pool's own, and so are the hint threads (ReadHints) that begin when the
// workers' reads wait for the disk. Nothing here waits for a worker or a
// hint thread: one stuck in a read (or an open) of a stalled disk keeps only
// the pool's shared state alive, never its owner, and calls no callback
// once stop() has returned.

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

  // What take() says: go on, or the run has ended meanwhile (inside a box)
  // and nothing more is handed over in this step.
  enum class AfterTake { GoOn, RunEnded };
  // What front() says: shown, or too soon to show it, so that the pool asks
  // for the taker again once the interval has passed.
  enum class FrontShown { Shown, TooSoon };

  // What the taker does with the files as takeReady() hands them over, on
  // the taker's thread, in this order: take() for each finished file in
  // list order, then either allTaken() once the last file is taken or
  // front() for the first file not finished.
  class Taker {
   public:
    // File `index` (`name` as listed) is finished; `result` is good until
    // this returns. It may show a box.
    virtual AfterTake take(std::size_t index, std::string_view name, const FileResult& result) = 0;
    // Every file has been taken (or there was none). Comes once.
    virtual void allTaken() = 0;
    // File `index` is the first not finished.
    virtual FrontShown front(std::size_t index, std::string_view name, const Progress& progress) = 0;

   protected:
    ~Taker() = default;
  };

  // Asks for the taker to call takeReady(urgent) after `delay`. Called on
  // worker threads, from release() and from takeReady(), with no lock of the
  // pool's held, so it may answer at once: takeReady() or stop() from inside
  // it, on the owner's thread, are sound. Calls on other threads may run at
  // the same time. Never called once stop() has returned.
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
  // the disk (their thread had blocks read from a disk meanwhile; a slow
  // read alone is a busy machine), or (for tests) for every file from the
  // start, in memory or not.
  enum class Hints { WhileReadsWait, Always };

  // Once; its thread becomes the owner's. Starts up to `workers` workers
  // and returns how many began. Fewer when the system refuses a thread (or
  // memory): `error` then says why. Each worker may run `lookaheadPerWorker`
  // files ahead of the taker. A second call starts nothing: 0, with `error`
  // operation_in_progress.
  unsigned start(unsigned workers, std::error_code& error, std::size_t lookaheadPerWorker = 1024,
                 Hints hints = Hints::WhileReadsWait);

  // Owner's thread (any before start()). No file is claimed after this
  // returns, and no Attention call follows: it waits for the calls under way
  // on other threads, which only post. A worker already past its last look
  // at the pool may still open the file it has claimed and make one read of
  // it (or stay in that read, on a stalled disk); it then ends, and what it
  // read goes to no one. Hint threads end the same way, after one hint at
  // most.
  void stop();

  // Any thread. While held, workers stand still between chunks and take no
  // new file, and takeReady() hands nothing over.
  void hold();
  // Any thread. Undoes one hold(); the last one lets workers go on and asks
  // for the taker at once.
  void release();

  // Owner's thread, in answer to an ask of this kind (or unasked). Hands
  // the files finished since the last step to `taker` in list order, then
  // the front one's progress; their rooms go to later files. Does nothing
  // while held, nor from inside a Taker call of its own (a box open there):
  // the release, or the step that is open, takes what is left. Does nothing
  // once stop() has been called: an ask still queued then comes to nothing.
  void takeReady(bool urgent, Taker& taker);

  // How many hint threads have started; any thread once start() has
  // returned. For tests.
  unsigned hintThreadsStarted() const;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace trawl
