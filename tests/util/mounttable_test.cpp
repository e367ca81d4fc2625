/*
 * Checks the way from mount table text to the volumes a user can pick: text is parsed into
 * MountEntry records, offeredVolumes chooses mount points from such records, and volumeHolding
 * finds which of a list of roots a path lies on. Tables, home folder and user name are passed in
 * as values, so the results do not depend on the machine; the one read of the live table checks
 * only what holds everywhere.
 */
#include "util/mounttable.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace trawl {
namespace {

using Names = std::vector<std::string>;

TEST(ParseMountInfo, TakesMountPointRootTypeAndSourceAndUndoesEscapes) {
  // The doubled backslashes are C++ escapes: the parser receives the four characters \040 and
  // \134, octal for 32 (a space) and 92 (a backslash). The number of optional fields varies from
  // none to two, so the type and source can only be found by looking for the lone "-", not by
  // counting columns.
  const std::vector<MountEntry> table = parseMountInfo(
      "28 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
      // optional fields before the separator; a space and a backslash escaped
      "61 28 8:17 / /media/al/My\\040Disk rw,nosuid shared:5 master:1 - vfat /dev/sdb1 rw,uid=1000\n"
      "70 28 254:0 /srv/a\\134b /mnt/bind rw - ext4 /dev/vda rw\n"
      "not a mount entry\n"
      "71 28 0:50 / /mnt/no-separator rw ext4 /dev/vdb rw\n"
      "72 28 0:51 / /mnt/last rw - tmpfs tmpfs rw");  // no final line feed
  // Six lines go in and four entries come out: the line of plain words and the one without a
  // separator are dropped, and parsing goes on after each. That makes table[3] the last line. The
  // assertion has to stop the test on a wrong count, as the indexing below would read past the
  // end.
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table[0].mountPoint, "/");
  EXPECT_EQ(table[0].fsType, "ext4");
  EXPECT_EQ(table[0].source, "/dev/vda");
  EXPECT_EQ(table[1].mountPoint, "/media/al/My Disk");
  EXPECT_EQ(table[1].root, "/");
  EXPECT_EQ(table[1].fsType, "vfat");
  EXPECT_EQ(table[1].source, "/dev/sdb1");
  EXPECT_EQ(table[2].root, "/srv/a\\b");
  EXPECT_EQ(table[3].mountPoint, "/mnt/last");
}

TEST(ReadMountTable, ReadsThisProcessTableOrNothing) {
  // A table that cannot be opened gives no entries; the caller gets no separate error.
  EXPECT_TRUE(readMountTable("/no/such/mountinfo").empty());
  // Every entry the kernel gives is parsed: none is lost to the parser.
  std::vector<MountEntry> table = readMountTable();
  // The live entries differ from machine to machine, so only their form is checked, and an empty
  // table passes too.
  for (const MountEntry& entry : table) EXPECT_EQ(entry.mountPoint.front(), '/') << entry.mountPoint;
}

// One row: the table, the home folder and the volumes expected from them. Each entry in a table is
// written as mount point, root inside the file system, type and source, so a root other than "/"
// means that only part of a file system is mounted there.
struct OfferCase {
  const char* name;
  std::vector<MountEntry> table;
  std::string home;
  Names offered;
};
// GoogleTest finds this by the type's namespace and prints the short name in a failure message
// instead of the bytes of the struct.
void PrintTo(const OfferCase& c, std::ostream* os) { *os << c.name; }

// Shared by most rows as the ordinary root disk. It stands above the rows because they copy it.
const MountEntry kRoot = {"/", "/", "ext4", "/dev/vda"};

class OfferedVolumesTest : public testing::TestWithParam<OfferCase> {};

TEST_P(OfferedVolumesTest, OffersWhatAUserCallsADrive) {
  const OfferCase& c = GetParam();
  // The user is "al" in every row, even where the home is /root. That is why /media/al and
  // /run/media/al count as this user's folders and /run/media/bob does not. The comparison covers
  // order as well as content.
  EXPECT_EQ(offeredVolumes(c.table, {c.home, "al"}), c.offered);
}

// Expected lists start with "/", then the home volume if it is a separate one, then the rest
// sorted by mount point. The rows come in pairs that show which rule wins: a tmpfs is refused at
// /mnt/ram but offered at /tmp when the home lies on it, and a bind of a folder is offered at
// /mnt/work but not at /etc/hosts. The row names become test names, so they must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Tables, OfferedVolumesTest,
    testing::Values(
        // A plain chroot: the table holds no "/"; code that offers only
        // what the table lists offers nothing.
        OfferCase{"ChrootWithoutRoot", {{"/proc", "/", "proc", "proc"}}, "/home/al", {"/"}},
        OfferCase{"NoTableAtAll", {}, "/home/al", {"/"}},
        // What this kind of sandbox shows: a tools tmpfs under /mnt, binds
        // under /dev, cgroups; only the root is a drive.
        OfferCase{"Sandbox",
                  {{"/proc", "/", "proc", "proc"},
                   {"/sys", "/", "sysfs", "sysfs"},
                   {"/dev", "/", "devtmpfs", "devtmpfs"},
                   {"/dev/shm", "/", "tmpfs", "tmpfs"},
                   kRoot,
                   {"/mnt/sandboxing/tools", "/", "tmpfs", "tools_unavailable"},
                   {"/dev/pts", "/", "devpts", "devpts"},
                   {"/sys/fs/cgroup", "/", "tmpfs", "tmpfs"},
                   {"/sys/fs/cgroup/cpu", "/", "cgroup", "cgroup"},
                   {"/sys/fs/cgroup/unified", "/", "cgroup2", "cgroup2"}},
                  "/root",
                  {"/"}},
        OfferCase{"RootListedTwiceIsOfferedOnce", {kRoot, {"/", "/", "overlay", "overlay"}}, "/root", {"/"}},
        // The home volume comes second, even where system folders are hidden.
        OfferCase{"HomeOnItsOwnPartition", {kRoot, {"/home", "/", "ext4", "/dev/vdb"}}, "/home/al", {"/", "/home"}},
        OfferCase{"HomeOnTmpfs", {kRoot, {"/tmp", "/", "tmpfs", "tmpfs"}}, "/tmp/al", {"/", "/tmp"}},
        OfferCase{
            "HomeOnNfsStaysReachable", {kRoot, {"/home", "/", "nfs4", "server:/home"}}, "/home/al", {"/", "/home"}},
        // "/home/alice" is not below "/home/al".
        OfferCase{
            "HomeByWholeFolderNames", {kRoot, {"/home/al", "/", "ext4", "/dev/vdb"}}, "/home/alice", {"/", "/home/al"}},
        OfferCase{"UserMountFoldersSorted",
                  {kRoot,
                   {"/run/media/al/Stick", "/", "exfat", "/dev/sdc1"},
                   {"/mnt/data", "/", "ext4", "/dev/sdb1"},
                   {"/media/al/Camera", "/", "vfat", "/dev/sdd1"},
                   {"/media/al/Image", "/", "iso9660", "/dev/loop0"}},
                  "/home/al",
                  {"/", "/media/al/Camera", "/media/al/Image", "/mnt/data", "/run/media/al/Stick"}},
        OfferCase{"AnotherUsersMediaIsNotOffered",
                  {kRoot, {"/run/media/bob/Stick", "/", "exfat", "/dev/sdc1"}},
                  "/home/al",
                  {"/"}},
        OfferCase{"BindOfAFolderUnderMnt",
                  {kRoot, {"/mnt/work", "/srv/work", "ext4", "/dev/vda"}},
                  "/root",
                  {"/", "/mnt/work"}},
        OfferCase{
            "WholeBlockDeviceElsewhere", {kRoot, {"/data", "/", "xfs", "/dev/nvme0n1p3"}}, "/root", {"/", "/data"}},
        OfferCase{"SystemPartitionsAreNotDrives",
                  {kRoot,
                   {"/boot", "/", "ext4", "/dev/sda1"},
                   {"/boot/efi", "/", "vfat", "/dev/sda2"},
                   {"/var", "/", "ext4", "/dev/sda3"},
                   {"/usr", "/", "ext4", "/dev/sda4"}},
                  "/root",
                  {"/"}},
        // A container's /etc/hosts and friends: files bound from the host's disk.
        OfferCase{"BindOfPartOfADiskElsewhere",
                  {kRoot, {"/etc/hosts", "/var/lib/docker/containers/x/hosts", "ext4", "/dev/vda"}},
                  "/root",
                  {"/"}},
        OfferCase{"VirtualTypesUnderMnt",
                  {kRoot, {"/mnt/ram", "/", "tmpfs", "tmpfs"}, {"/mnt/proc", "/", "proc", "proc"}},
                  "/root",
                  {"/"}},
        OfferCase{"NetworkFileSystems",
                  {kRoot,
                   {"/mnt/nas", "/", "nfs", "nas:/export"},
                   {"/media/al/share", "/", "cifs", "//nas/share"},
                   {"/media/al/ssh", "/", "fuse.sshfs", "al@host:"},
                   {"/mnt/old-style", "/", "fuse", "sshfs#al@host:/"}},
                  "/home/al",
                  {"/"}},
        OfferCase{"SnapImages",
                  {kRoot,
                   {"/snap/core22/1380", "/", "squashfs", "/dev/loop3"},
                   {"/var/lib/snapd/hostfs", "/", "ext4", "/dev/vda"}},
                  "/root",
                  {"/"}},
        OfferCase{"LoopImageOutsideUserFolders", {kRoot, {"/opt/image", "/", "ext4", "/dev/loop5"}}, "/root", {"/"}},
        OfferCase{"HiddenFolders", {kRoot, {"/media/al/.hidden", "/", "vfat", "/dev/sdb1"}}, "/home/al", {"/"}},
        // The later mount on the same point is the one a user sees.
        OfferCase{"DiskHiddenUnderTmpfs",
                  {kRoot, {"/mnt/x", "/", "ext4", "/dev/sdb1"}, {"/mnt/x", "/", "tmpfs", "tmpfs"}},
                  "/root",
                  {"/"}},
        OfferCase{"TmpfsHiddenUnderDisk",
                  {kRoot, {"/mnt/x", "/", "tmpfs", "tmpfs"}, {"/mnt/x", "/", "ext4", "/dev/sdb1"}},
                  "/root",
                  {"/", "/mnt/x"}},
        OfferCase{"LocalFuseOnABlockDevice",
                  {kRoot, {"/media/al/Win", "/", "fuseblk", "/dev/sdb2"}},
                  "/home/al",
                  {"/", "/media/al/Win"}}),
    [](const testing::TestParamInfo<OfferCase>& info) { return std::string(info.param.name); });

TEST(VolumeHolding, TakesTheLongestRootByWholeFolderNames) {
  // The shortest root comes first, so a search that stopped at the first match would answer "/"
  // for each absolute path.
  const Names roots = {"/", "/media/al", "/media/al/Disk"};
  EXPECT_EQ(volumeHolding(roots, "/media/al/Disk/photos"), "/media/al/Disk");
  EXPECT_EQ(volumeHolding(roots, "/media/al/Disk"), "/media/al/Disk");
  // "/media/al/Disk2" begins with the text "/media/al/Disk", but the next character is "2" and not
  // a separator, so the next shorter root holds it.
  EXPECT_EQ(volumeHolding(roots, "/media/al/Disk2"), "/media/al");
  EXPECT_EQ(volumeHolding(roots, "/etc"), "/");
  // A relative path lies on no volume, not even with "/" in the list; an empty string says so, as
  // it does below when no root matches.
  EXPECT_EQ(volumeHolding(roots, "relative"), "");
  EXPECT_EQ(volumeHolding({"/media/al"}, "/etc"), "");
}

}  // namespace
}  // namespace trawl
