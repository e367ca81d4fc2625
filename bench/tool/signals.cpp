#include "tool/signals.h"

#include <poll.h>

#include <chrono>
#include <new>
#include <thread>

#include "util/detachedthread.h"
#include "util/terminationsignals.h"

std::error_code watchTerminationSignals(trawl::HeadlessWindow& window, std::atomic<bool>& signalled) {
  std::error_code reason;
  const int fd = trawl::catchTerminationSignals(&reason);
  if (fd < 0) return reason;
  return trawl::startDetachedThread(
      [&window, &signalled, fd] {
        for (;;) {
          pollfd watched{fd, POLLIN, 0};
          if (::poll(&watched, 1, -1) <= 0) continue;
          if (trawl::takeTerminationSignal(fd) == 0) continue;
          // Set here, so that a loop woken for any reason sees it; the task
          // only wakes the loop, and waits for memory when there is none.
          signalled = true;
          for (;;) {
            try {
              window.post({}, [] {});
              break;
            } catch (const std::bad_alloc&) {
              std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
          }
        }
      },
      64 * 1024);
}
