#pragma once
// The mount table as the kernel gives it (/proc/self/mountinfo), and which of
// its mounts the drive list offers. Nothing here touches a mounted file
// system: reading the table never waits on a stalled mount, so no statfs.

#include <string>
#include <string_view>
#include <vector>

namespace trawl {

struct MountEntry {
  std::string mountPoint;
  std::string root;    // the mounted subtree: "/" unless a bind of part of a file system
  std::string fsType;  // "ext4", "fuse.sshfs", ...
  std::string source;  // "/dev/sda1", "server:/export", "tmpfs", ...
};

// The entries of a mountinfo text, escapes (\040 for a space) undone. A line
// that is not a mount entry is left out.
std::vector<MountEntry> parseMountInfo(std::string_view text);

// This process's mount table; empty when it cannot be read (a plain chroot
// without /proc).
std::vector<MountEntry> readMountTable(const std::string& path = "/proc/self/mountinfo");

struct VolumeRules {
  std::string home;  // the home folder, absolute
  std::string user;  // the user's name, for /run/media/<user>
};

// The root paths the drive list offers, as desktop file managers choose
// them: "/" first and always, the volume that holds the home folder, then,
// sorted, the local mounts under /media, /run/media/<user> and /mnt and
// every other whole block device. Virtual and system file systems, network
// file systems, snap images, bind mounts of part of a tree, mounts in hidden
// folders and mounts hidden under a later one are left out.
std::vector<std::string> offeredVolumes(const std::vector<MountEntry>& table, const VolumeRules& rules);

// The root of the longest of `roots` that holds `path`, by the path's text;
// empty when none does.
std::string volumeHolding(const std::vector<std::string>& roots, std::string_view path);

}  // namespace trawl
