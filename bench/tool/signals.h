#pragma once
// How the bench tool hears that it is asked to end.

#include <atomic>

#include "search/headlesswindow.h"

// A termination signal reaches the window's loop as a posted task that sets `signalled`.
void watchTerminationSignals(trawl::HeadlessWindow& window, std::atomic<bool>& signalled);
