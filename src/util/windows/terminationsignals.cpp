#include "util/terminationsignals.h"

#include "util/windows/winfile.h"

namespace trawl {

// Windows has no signals to end a program with: a console's Ctrl+C and the
// close of a console, a log-off or a shutdown come to the window itself
// (src/ui/windows), which closes as a user's close does.
int catchTerminationSignals(std::error_code* reason) {
  if (reason) *reason = std::make_error_code(std::errc::function_not_supported);
  return -1;
}

int takeTerminationSignal(int) { return 0; }

}  // namespace trawl
