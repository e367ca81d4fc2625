/*
 * Turns termination signals into bytes on a non-blocking pipe: the handler writes the signal
 * number, and the program's loop reads it back outside signal context. The pipe is made on the
 * first call and shared by later ones.
 */
#include "util/terminationsignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "util/posixfile.h"

namespace trawl {
namespace {

int writeEnd = -1;

void onSignal(int number) {
  // The handler may interrupt code that has yet to read errno.
  const int saved = errno;
  const auto byte = static_cast<unsigned char>(number);
  // A full pipe already holds a signal the loop has yet to take.
  [[maybe_unused]] const ssize_t n = ::write(writeEnd, &byte, 1);
  errno = saved;
}

int makePipe(std::error_code* reason) {
  int ends[2];
  if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) {
    if (reason) *reason = posix::lastError();
    return -1;
  }
  // Set before the handlers, which write to it.
  writeEnd = ends[1];
  struct sigaction action = {};
  action.sa_handler = onSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (const int number : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(number, &action, nullptr);
  return ends[0];
}

}  // namespace

int catchTerminationSignals(std::error_code* reason) {
  static std::error_code failure;
  static const int readEnd = makePipe(&failure);
  if (readEnd < 0 && reason) *reason = failure;
  return readEnd;
}

int takeTerminationSignal(int fd) {
  unsigned char byte;
  ssize_t n;
  do {
    n = ::read(fd, &byte, 1);
  } while (n < 0 && errno == EINTR);
  // An empty pipe gives 0, which no signal uses.
  return n == 1 ? byte : 0;
}

}  // namespace trawl
