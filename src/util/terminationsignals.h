#pragma once
// SIGTERM, SIGINT and SIGHUP caught, so that the program ends the way
// closing its window does instead of dying in the middle of a write.

#include <system_error>

namespace trawl {

// Installs handlers for the three signals that only write the signal's
// number to a pipe, and returns the pipe's read end (non-blocking,
// close-on-exec) for the caller's own loop to watch; -1 with the reason
// when no pipe can be made, and the signals keep their default action. The
// same descriptor for every call. Programs that this one starts get the
// default actions back.
int catchTerminationSignals(std::error_code* reason = nullptr);

// The number of the next signal waiting in that pipe; 0 when none is.
int takeTerminationSignal(int fd);

}  // namespace trawl
