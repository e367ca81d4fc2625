#include "tool/signals.h"

// Windows has no termination signals: Ctrl+C ends the tool at once.
void watchTerminationSignals(trawl::HeadlessWindow&, std::atomic<bool>&) {}
