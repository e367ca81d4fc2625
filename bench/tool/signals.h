#pragma once
// How the bench tool hears that it is asked to end.

#include <atomic>
#include <system_error>

#include "search/headlesswindow.h"

// A termination signal sets `signalled` and wakes the window's loop with a
// posted task. An error when no thread can watch for them (or no pipe can be
// made): the tool then does not run, as a signal would end it halfway
// through a log's append.
std::error_code watchTerminationSignals(trawl::HeadlessWindow& window, std::atomic<bool>& signalled);
