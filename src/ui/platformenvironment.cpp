/*
 * Copies four display-related environment variables into one value; an unset variable becomes an
 * empty string, because std::string cannot be built from null.
 */
#include <cstdlib>

#include "ui/application.h"

namespace trawl {
namespace {

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

PlatformEnvironment processPlatformEnvironment() {
  return {environmentValue("QT_QPA_PLATFORM"), environmentValue("DISPLAY"),
          environmentValue("WAYLAND_DISPLAY"), environmentValue("XDG_SESSION_TYPE")};
}

}  // namespace trawl
