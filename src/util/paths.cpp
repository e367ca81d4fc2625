#include "util/paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "util/posixfile.h"

namespace trawl {
namespace {

std::string homeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return {};
}

// Makes one folder of the chain unless it is there already.
std::error_code ensureFolder(const std::string& folder) {
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0) {
    if (errno != ENOENT) return posix::lastError();
    if (::mkdir(folder.c_str(), 0700) == 0) return {};
    if (errno != EEXIST || ::stat(folder.c_str(), &st) != 0) return posix::lastError();  // EEXIST: made meanwhile
  }
  if (S_ISDIR(st.st_mode)) return {};
  return std::make_error_code(std::errc::not_a_directory);
}

}  // namespace

std::string fullPath(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + '/' + name;
}

std::string defaultLogPath() {
  // A relative XDG_STATE_HOME is invalid and must be ignored.
  std::string folder;
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/') {
    folder = state;
  } else {
    const std::string home = homeFolder();
    if (home.empty()) return {};
    folder = fullPath(home, ".local/state");
  }
  return fullPath(folder, "Marlowfen/trawlmrk.log");
}

std::error_code ensureParentFolder(const std::string& filePath) {
  const std::size_t slash = filePath.rfind('/');
  if (slash == std::string::npos || slash == 0) return {};  // the current folder or the root
  const std::string parent = filePath.substr(0, slash);
  for (std::size_t next = parent.find('/', 1); next != std::string::npos; next = parent.find('/', next + 1)) {
    if (parent[next - 1] == '/') continue;  // doubled separator
    if (const std::error_code error = ensureFolder(parent.substr(0, next))) return error;
  }
  return ensureFolder(parent);
}

}  // namespace trawl
