#pragma once

namespace trawl {

// Before --help, --version or a command-line error is printed: on Windows a
// program with windows has no console of its own, so it writes to the console
// it was started from, when there is one. Elsewhere nothing changes.
void useParentConsole();

}  // namespace trawl
