/*
 * Splits and joins paths purely as text, finds per-user folders from the environment, and creates
 * missing parent folders. The default log path builds on the XDG lookup, which falls back to the
 * home folder; an empty string passes up through both when no home is known. Only the folder
 * creation touches the paths on disk.
 */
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
  // HOME wins over the password database; set but empty counts as unset.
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
    // The second stat fills st, since what was made meanwhile may not be a folder.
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

std::string xdgFolder(const char* variable, const char* fallback) {
  if (const char* value = std::getenv(variable); value && value[0] == '/') return value;
  const std::string home = homeFolder();
  return home.empty() ? std::string() : fullPath(home, fallback);
}

std::string defaultLogPath() {
  const std::string folder = xdgFolder("XDG_STATE_HOME", ".local/state");
  return folder.empty() ? std::string() : fullPath(folder, "Marlowfen/trawlmrk.log");
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string_view nameOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::error_code ensureParentFolder(const std::string& filePath) {
  const std::string parent = folderOf(filePath);
  if (parent == "." || parent == "/") return {};  // there already
  // Parents first, since mkdir makes one level: "/a/b/c" gives "/a", then "/a/b", and the last
  // call makes the whole. The search starts at 1 to skip the root's slash.
  for (std::size_t next = parent.find('/', 1); next != std::string::npos; next = parent.find('/', next + 1)) {
    if (parent[next - 1] == '/') continue;  // doubled separator
    if (const std::error_code error = ensureFolder(parent.substr(0, next))) return error;
  }
  return ensureFolder(parent);
}

}  // namespace trawl
