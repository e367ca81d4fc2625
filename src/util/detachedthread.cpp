/*
 * Moves the work into a heap object and passes its pointer through pthread_create to runWork,
 * which runs it once on the detached thread and frees it.
 */
#include "util/detachedthread.h"

#include <pthread.h>

#include <memory>
#include <new>

namespace trawl {

namespace {

void* runWork(void* argument) {
  // Owning the work from here destroys it, captures included, on this thread once it has run.
  const std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(argument));
  (*work)();
  return nullptr;
}

}  // namespace

std::error_code startDetachedThread(std::function<void()> work, std::size_t stackBytes) {
  std::unique_ptr<std::function<void()>> task(new (std::nothrow) std::function<void()>(std::move(work)));
  if (!task) return std::make_error_code(std::errc::not_enough_memory);
  pthread_attr_t attributes;
  if (const int e = pthread_attr_init(&attributes)) return {e, std::generic_category()};
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  if (stackBytes != 0) pthread_attr_setstacksize(&attributes, stackBytes);
  pthread_t thread;
  const int e = pthread_create(&thread, &attributes, &runWork, task.get());
  pthread_attr_destroy(&attributes);
  // pthread_create returns its error number and leaves errno alone; task still owns the work here,
  // so returning destroys it unrun.
  if (e != 0) return {e, std::generic_category()};
  task.release();  // the thread's now
  return {};
}

}  // namespace trawl
