#include "ui/console.h"

namespace trawl {

// A terminal's program has its standard streams already.
void useParentConsole() {}

}  // namespace trawl
