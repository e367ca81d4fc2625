#!/usr/bin/env bash
# Runs the README's test command in a fresh Debian chroot of RELEASE, as a new
# machine would: LANG unset, umask 002, nothing of this machine's build.
# Usage: scripts/test-in-chroot.sh RELEASE     (bookworm, trixie, ...; needs root)
# The chroot's packages (mmdebstrap, the test and windows groups of deps.sh) are
# made once and cached in build/chroot/; the chroot itself is unpacked afresh each time.
# First, with the network a fresh machine has, it builds Qt for Windows from
# RELEASE's own source (scripts/build-qt-windows.sh) into build/chroot/RELEASE-cache,
# kept for the next run (remove it to build Qt afresh). Then the test command runs
# in private mount and network namespaces, so its X servers and D-Bus buses meet
# none of the host's, and nothing stays mounted when it ends.
# Prints each suite's summary; the whole log is build/chroot/RELEASE.log.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -eq 1 ] || { echo "usage: $0 RELEASE" >&2; exit 2; }
release=$1
[ "$(id -u)" -eq 0 ] || { echo "test-in-chroot.sh: needs root (mmdebstrap, chroot, namespaces)" >&2; exit 2; }
for tool in mmdebstrap unshare git; do
  command -v "$tool" >/dev/null ||
    { echo "test-in-chroot.sh: needs $tool (apt-get install mmdebstrap util-linux git)" >&2; exit 2; }
done

dir=$PWD/build/chroot
mkdir -p "$dir"
packages=$(scripts/deps.sh --list test windows | paste -sd, -)
tarball=$dir/$release-$(printf '%s' "$packages" | sha256sum | cut -c1-12).tar
if [ ! -s "$tarball" ]; then
  echo "Making the $release chroot (once): $tarball"
  # mmdebstrap tells a tarball by the name's ending.
  part=${tarball%.tar}.part.tar
  mmdebstrap --variant=apt --include="$packages" "$release" "$part" >"$dir/$release-mmdebstrap.log" 2>&1 ||
    { tail -n 30 "$dir/$release-mmdebstrap.log" >&2; rm -f "$part"; exit 1; }
  mv "$part" "$tarball"
fi

root=$dir/$release-root
rm -rf "$root"
mkdir -p "$root"
tar -C "$root" --numeric-owner -xf "$tarball"
# The checkout as a clone would have it, with changes not yet committed.
git ls-files -z --cached --others --exclude-standard |
  tar -c --null --verbatim-files-from --files-from=- --ignore-failed-read 2>/dev/null |
  (mkdir -p "$root/root/trawlmark" && tar -C "$root/root/trawlmark" -x)

# A fresh machine's Qt cache, kept outside the chroot; the build is keyed by Qt's
# version, options and compiler, so a stale one is never taken.
cache=$dir/$release-cache
mkdir -p "$cache" "$root/root/.cache/trawlmark"
in_chroot=(chroot "$root" /usr/bin/env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/sbin:/usr/sbin:/sbin
  HOME=/root TERM=dumb /bin/bash -c)
qtlog=$dir/$release-qt.log
echo "Building Qt for Windows in $release (once; cache $cache); log: $qtlog"
start=$SECONDS
unshare --mount --fork --kill-child bash -euo pipefail -c '
  root=$1 cache=$2; shift 2
  mount --make-rprivate /
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  mount --bind "$cache" "$root/root/.cache/trawlmark"
  mount -t proc proc "$root/proc"
  mount --rbind /dev "$root/dev"
  mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
  exec "$@" "umask 002 && cd /root/trawlmark && scripts/build-qt-windows.sh"
' bash "$root" "$cache" "${in_chroot[@]}" >"$qtlog" 2>&1 ||
  { tail -n 30 "$qtlog" >&2; echo "test-in-chroot.sh $release: Qt for Windows did not build" >&2; exit 1; }
echo "Qt for Windows: $(tail -n 1 "$qtlog") ($((SECONDS - start)) s, $(du -sh "$cache" | cut -f1) cached)"

log=$dir/$release.log
echo "Testing in $release; log: $log"
set +e
unshare --mount --net --fork --kill-child bash -euo pipefail -c '
  root=$1 cache=$2
  mount --make-rprivate /
  # Its own mount, so that "/" in the chroot is a mount point: tests that
  # make a mount namespace of their own can make it private there.
  mount --bind "$root" "$root"
  mount --bind "$cache" "$root/root/.cache/trawlmark"
  ip link set lo up 2>/dev/null || true
  mount -t proc proc "$root/proc"
  mount -t sysfs sysfs "$root/sys"
  mount --rbind /dev "$root/dev"
  mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
  mount -t tmpfs -o mode=755 tmpfs "$root/run"
  # The root swapped, not a chroot: a chrooted process may make no user
  # namespace, and what Orca speaks is tested in one.
  mkdir "$root/.host"
  cd "$root"
  pivot_root . .host
  cd /
  umount --lazy /.host
  rmdir /.host
  exec /usr/bin/env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/sbin:/usr/sbin:/sbin \
    HOME=/root TERM=dumb /bin/bash -c "umask 002 && cd /root/trawlmark && scripts/test.sh"
' bash "$root" "$cache" >"$log" 2>&1
status=$?
set -e
grep -E '^(Test project|[0-9]+% tests passed|Total Test time|The following tests FAILED|[[:space:]]+[0-9]+ - )' "$log" || true
[ $status -eq 0 ] || { echo "--- last lines of $log:"; tail -n 20 "$log"; }
echo "test-in-chroot.sh $release: exit status $status"
exit $status
