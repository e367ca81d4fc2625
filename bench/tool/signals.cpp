#include "tool/signals.h"

#include <poll.h>

#include <thread>

#include "util/terminationsignals.h"

void watchTerminationSignals(trawl::HeadlessWindow& window, std::atomic<bool>& signalled) {
  const int fd = trawl::catchTerminationSignals();
  if (fd < 0) return;
  std::thread([&window, &signalled, fd] {
    for (;;) {
      pollfd watched{fd, POLLIN, 0};
      if (::poll(&watched, 1, -1) <= 0) continue;
      if (trawl::takeTerminationSignal(fd) == 0) continue;
      window.post({}, [&signalled] { signalled = true; });
    }
  }).detach();
}

