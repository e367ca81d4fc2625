#pragma once
// Starting a thread that nobody joins: the scan's workers and hint threads,
// the log's thread, tasks a caller may stop waiting for. A thread the system
// refuses (no memory, a process limit) is an error code, never an exception.

#include <cstddef>
#include <functional>
#include <system_error>

namespace trawl {

// Runs `work` on a new detached thread with `stackBytes` of stack (0: the
// system's default). When it returns an error, `work` has not run and never
// will; it has been destroyed.
std::error_code startDetachedThread(std::function<void()> work, std::size_t stackBytes = 0);

}  // namespace trawl
