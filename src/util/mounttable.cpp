/*
 * Parses text in the mountinfo format into mount entries and picks the mount points worth offering
 * as volumes. readMountTable loads a file and hands its text to parseMountInfo; offeredVolumes
 * takes such a table, keeps the last mount on each point, and puts "/" and the volume holding the
 * home folder ahead of whatever else passes isOffered. No state is kept between calls, so a fresh
 * view needs the table read again.
 */
#include "util/mounttable.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace trawl {
namespace {

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// `path` is `folder` or lies below it.
bool isAtOrUnder(std::string_view path, std::string_view folder) {
  // The general test below would look for a slash at path[1] and so reject "/home" under "/".
  if (folder == "/") return startsWith(path, "/");
  // The character after the prefix must be a slash: "/mnt/a" is under "/mnt", "/mnt2" is not.
  return startsWith(path, folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

// mountinfo writes space, tab, newline and backslash as three octal digits.
std::string unescaped(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    const auto octal = [&](std::size_t at) { return at < field.size() && field[at] >= '0' && field[at] <= '7'; };
    // "\040" gives 0*64 + 4*8 + 0 = 32, a space. A backslash without three octal digits after it
    // is copied as it stands.
    if (field[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

// The views point into the text behind `line`, which must outlive them. Runs of spaces yield no
// empty fields.
std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t end = std::min(line.find(' ', at), line.size());
    if (end > at) out.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

template <std::size_t N>
bool isOneOf(std::string_view value, const std::string_view (&list)[N]) {
  return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

// Kernel, container and desktop plumbing: never a place a user keeps files.
bool isSystemType(std::string_view type) {
  static constexpr std::string_view kTypes[] = {"autofs",          "binfmt_misc", "bpf",        "cgroup",
                                                "cgroup2",         "configfs",    "debugfs",    "devfs",
                                                "devpts",          "devtmpfs",    "efivarfs",   "fusectl",
                                                "hugetlbfs",       "mqueue",      "nfsd",       "nsfs",
                                                "overlay",         "proc",        "pstore",     "ramfs",
                                                "rootfs",          "rpc_pipefs",  "securityfs", "selinuxfs",
                                                "squashfs",        "sysfs",       "tmpfs",      "tracefs",
                                                "fuse.gvfsd-fuse", "fuse.portal", "fuse.lxcfs", "fuse.snapfuse",
                                                "fuse.squashfuse", "aufs"};
  return isOneOf(type, kTypes);
}

// A stalled server would stall every look at the list.
bool isNetwork(const MountEntry& entry) {
  static constexpr std::string_view kTypes[] = {
      "nfs",         "nfs4",      "cifs",           "smbfs",          "smb3",        "ncpfs",       "afs",
      "9p",          "ceph",      "glusterfs",      "lustre",         "davfs",       "fuse.sshfs",  "fuse.davfs2",
      "fuse.rclone", "fuse.s3fs", "fuse.glusterfs", "fuse.curlftpfs", "fuse.cephfs", "fuse.gcsfuse"};
  if (isOneOf(entry.fsType, kTypes)) return true;
  // "server:/export", "user@host:", "//server/share": sources no local device has.
  const std::string_view source = entry.source;
  // A colon counts only when the source does not begin with a slash, so a device path containing
  // one stays local.
  return startsWith(source, "//") || (!startsWith(source, "/") && source.find(':') != std::string_view::npos);
}

// The folders of the system itself; their own partitions are not drives.
bool isSystemPath(std::string_view path) {
  // These match only as whole paths, so a disk mounted at "/srv/data" can still be offered; the
  // kUnder folders rule out everything below them too.
  static constexpr std::string_view kExact[] = {"/bin",       "/efi",     "/etc",       "/home", "/lib",     "/lib32",
                                                "/lib64",     "/libx32",  "/opt",       "/root", "/sbin",    "/srv",
                                                "/tmp",       "/usr",     "/usr/local", "/var",  "/var/log", "/var/tmp",
                                                "/var/cache", "/var/lib", "/var/spool"};
  static constexpr std::string_view kUnder[] = {
      "/dev", "/proc", "/sys", "/run", "/snap", "/boot", "/var/lib/snapd", "/var/lib/docker", "/var/snap"};
  if (isOneOf(path, kExact)) return true;
  return std::any_of(std::begin(kUnder), std::end(kUnder),
                     [&](std::string_view folder) { return isAtOrUnder(path, folder); });
}

bool isUserMountFolder(std::string_view path, const VolumeRules& rules) {
  if (isAtOrUnder(path, "/media") || isAtOrUnder(path, "/mnt")) return true;
  // The closing slash keeps user "u1" from matching "/run/media/u10/disk", and leaves out the
  // user's folder itself.
  return !rules.user.empty() && startsWith(path, "/run/media/" + rules.user + "/");
}

bool isBlockDevice(std::string_view source) {
  return startsWith(source, "/dev/") && !startsWith(source, "/dev/loop");  // loop: disk images, snaps
}

// The order matters: system types, network sources and dotted paths are refused even under /mnt or
// /media. What remains there is accepted whatever its source; elsewhere it must be a block device
// mounted from its own root, which turns away bind mounts of a subfolder.
bool isOffered(const MountEntry& entry, const VolumeRules& rules) {
  const std::string_view path = entry.mountPoint;
  if (isSystemType(entry.fsType) || isNetwork(entry)) return false;
  if (path.find("/.") != std::string_view::npos) return false;
  if (isUserMountFolder(path, rules)) return true;
  return isBlockDevice(entry.source) && entry.root == "/" && !isSystemPath(path);
}

}  // namespace

std::vector<MountEntry> parseMountInfo(std::string_view text) {
  std::vector<MountEntry> table;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::vector<std::string_view> f = fields(text.substr(at, end - at));
    // Advanced before the checks, so that skipping a malformed line still moves on.
    at = end + 1;
    // id parent major:minor root mount-point options [optional...] - type source super-options
    const auto separator = std::find(f.begin(), f.end(), "-");
    // Without a "-" the separator is f.end(), the last difference is 0 and the line is skipped.
    if (f.size() < 5 || separator - f.begin() < 6 || f.end() - separator < 3) continue;
    // Unescaping comes after the split; a space decoded earlier would break a mount point into two
    // fields.
    table.push_back({unescaped(f[4]), unescaped(f[3]), unescaped(separator[1]), unescaped(separator[2])});
  }
  return table;
}

// A file that cannot be opened gives an empty table, for which offeredVolumes still returns "/".
std::vector<MountEntry> readMountTable(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return parseMountInfo(text.str());
}

std::vector<std::string> offeredVolumes(const std::vector<MountEntry>& table, const VolumeRules& rules) {
  // A later mount on the same point hides the earlier one.
  std::map<std::string, const MountEntry*> visible;
  // Holds pointers into `table`. Only the last mount on a point is judged, so a tmpfs over a disk
  // at /mnt/a leaves neither offered.
  for (const MountEntry& entry : table) visible[entry.mountPoint] = &entry;

  std::vector<std::string> mountPoints;
  for (const auto& [path, entry] : visible)
    if (isAtOrUnder(path, "/")) mountPoints.push_back(path);
  const std::string home = volumeHolding(mountPoints, rules.home);

  std::vector<std::string> offered;
  offered.reserve(visible.size() + 1);  // "/" and at most every mount point
  offered.emplace_back("/");
  // The home volume skips isOffered, which would refuse a separate partition at "/home" as a
  // system path. `home` is empty when no listed mount holds the folder.
  if (!home.empty() && home != "/") offered.push_back(home);
  for (const auto& [path, entry] : visible)  // the map keeps them sorted
    if (path != "/" && path != home && isOffered(*entry, rules)) offered.push_back(path);
  return offered;
}

// The longest matching root wins, in whatever order they come: "/home/u1" with roots "/" and
// "/home" gives "/home". Empty when none matches.
std::string volumeHolding(const std::vector<std::string>& roots, std::string_view path) {
  std::string best;
  for (const std::string& root : roots)
    if (isAtOrUnder(path, root) && (best.empty() || root.size() > best.size())) best = root;
  return best;
}

}  // namespace trawl
