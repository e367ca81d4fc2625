#include "tool/signals.h"

// Windows has no termination signals: Ctrl+C ends the tool at once.
std::error_code watchTerminationSignals(trawl::HeadlessWindow&, std::atomic<bool>&) { return {}; }
