// Runs in which one allocation fails, whichever it is: the n-th counted
// from Start, on any thread, for every n up to what a whole run makes. A
// program of its own, because it replaces the global operator new.
// Whatever fails, the run either completes as it would have, or ends with
// one out-of-memory box and no report; it never hangs or aborts, and the
// next run completes.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "support/recordingwindow.h"
#include "support/runsupport.h"
#include "support/tempdir.h"

namespace {

// Allocations left before the one that fails; negative: none fails.
std::atomic<long> allocationsBeforeFailure{-1};
std::atomic<long> allocations{0};
// With failureStays, every allocation after that one fails too (failingForGood
// holds), except on a spared thread.
std::atomic<bool> failureStays{false};
std::atomic<bool> failingForGood{false};
thread_local bool spared = false;

void* allocate(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (spared) return std::malloc(size ? size : 1);
  if (failingForGood.load(std::memory_order_relaxed)) return nullptr;
  if (allocationsBeforeFailure.load(std::memory_order_relaxed) >= 0 &&
      allocationsBeforeFailure.fetch_sub(1, std::memory_order_relaxed) == 0) {
    if (failureStays.load(std::memory_order_relaxed)) failingForGood.store(true, std::memory_order_relaxed);
    return nullptr;
  }
  return std::malloc(size ? size : 1);
}

}  // namespace

// GCC 14 takes the free() inside a replaced delete for a mismatch with the
// replaced new, which is where that memory came from.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 11
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

// Every form that a sanitizer's own would otherwise pair with ours; the
// aligned forms stay the library's, with their own deletes.
void* operator new(std::size_t size) {
  if (void* p = allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace trawl::test {
namespace {

struct Outcome {
  std::string transcript;
  bool ended = false;
};

// One run of the folder, the `failing`-th allocation after Start failing
// (-1: none), and with failureStays every later one off a spared thread.
Outcome runWith(const TempDir& dir, long failing) {
  RecordingWindow window;
  window.folder = dir.path();
  window.files = {"a.txt", "gone.txt", "b.txt", "c.txt", "d.txt"};
  window.search = "key";
  SearchRun run(window, fixedTimeOptions({}, 2));
  run.start();
  allocationsBeforeFailure.store(failing);
  Outcome outcome;
  outcome.ended = window.runUntil([&] { return !run.running(); }, kRunBound);
  allocationsBeforeFailure.store(-1);
  failingForGood.store(false);
  outcome.transcript = window.transcript;
  return outcome;
}

TEST(OutOfMemory, AnyAllocationThatFailsEndsTheRunWithOneBoxOrNotAtAll) {
  TempDir dir;
  // The string at 0: the labels do not move, whichever step shows them.
  for (const char* name : {"a.txt", "b.txt", "d.txt"}) dir.write(name, std::string("key in ") + name);
  dir.write("c.txt", std::string(300000, 'x'));

  const long before = allocations.load();
  const Outcome normal = runWith(dir, -1);
  const long made = allocations.load() - before;
  ASSERT_TRUE(normal.ended);
  ASSERT_NE(normal.transcript.find("report\n"), std::string::npos) << normal.transcript;

  int boxes = 0;
  for (long failing = 0; failing <= made; ++failing) {
    const Outcome o = runWith(dir, failing);
    ASSERT_TRUE(o.ended) << "allocation " << failing << ": the run did not end\n" << o.transcript;
    if (o.transcript == normal.transcript) continue;
    // What came before the box is what the run would have shown anyway.
    const std::size_t box = o.transcript.find("box out of memory [");
    ASSERT_NE(box, std::string::npos) << "allocation " << failing << ":\n" << o.transcript;
    EXPECT_EQ(normal.transcript.compare(0, box, o.transcript, 0, box), 0) << "allocation " << failing;
    EXPECT_EQ(o.transcript.find('\n', box), o.transcript.size() - 1) << "allocation " << failing << ":\n"
                                                                       << o.transcript;
    ++boxes;
  }
  EXPECT_GT(boxes, 0) << "no failure landed in the run";
  EXPECT_EQ(runWith(dir, -1).transcript, normal.transcript);
}

// Memory runs out for good on every thread but this one, the window's: a
// worker's ask for the window's attention fails however often it is made,
// and the run still ends with the box.
TEST(OutOfMemory, MemoryThatStaysOutOffTheWindowsThreadEndsTheRunWithOneBox) {
  TempDir dir;
  for (const char* name : {"a.txt", "b.txt", "d.txt"}) dir.write(name, std::string("key in ") + name);
  dir.write("c.txt", std::string(300000, 'x'));
  spared = true;
  const long before = allocations.load();
  const Outcome normal = runWith(dir, -1);
  const long made = allocations.load() - before;
  ASSERT_TRUE(normal.ended);

  failureStays.store(true);
  struct Reset {
    ~Reset() {
      failureStays.store(false);
      spared = false;
    }
  } reset;
  int boxes = 0;
  for (long failing = 0; failing <= made; ++failing) {
    const Outcome o = runWith(dir, failing);
    ASSERT_TRUE(o.ended) << "allocation " << failing << " and later: the run did not end\n" << o.transcript;
    if (o.transcript == normal.transcript) continue;
    const std::size_t box = o.transcript.find("box out of memory [");
    ASSERT_NE(box, std::string::npos) << "allocation " << failing << " and later:\n" << o.transcript;
    EXPECT_EQ(o.transcript.find('\n', box), o.transcript.size() - 1) << "allocation " << failing << " and later:\n"
                                                                       << o.transcript;
    ++boxes;
  }
  EXPECT_GT(boxes, 0) << "no failure landed in the run";
  failureStays.store(false);
  EXPECT_EQ(runWith(dir, -1).transcript, normal.transcript);
}

}  // namespace
}  // namespace trawl::test
