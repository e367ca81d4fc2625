#include <cstdlib>

#include "ui/application.h"

namespace trawl {

// Windows has one window platform of its own and no display to find: a DISPLAY
// that Wine runs under is not the program's. QT_QPA_PLATFORM still chooses
// another (offscreen for the tests).
PlatformEnvironment processPlatformEnvironment() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  return {platform && *platform ? platform : "windows", {}, {}, {}};
}

}  // namespace trawl
