#!/usr/bin/env bash
# Makes the Debian package, installs it for real with apt-get, checks the
# installed program, then removes the package again. Needs root or sudo. Not part of CI: it changes the system.
# With --keep the package stays installed.
set -euo pipefail
cd "$(dirname "$0")/.."
keep=${1:-}
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null; then
  sudo=(sudo)
else
  echo "install-package.sh: needs root, and there is no sudo here" >&2
  exit 1
fi
fail() { echo "FAIL: $*" >&2; exit 1; }

deb=$(realpath "$(scripts/package.sh | tail -n 1)")
version=$(dpkg-deb -f "$deb" Version)
# Without the recommended packages, so that removing it leaves the system as
# it was: what it depends on is there already for the build.
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$deb"
[ "$(dpkg-query -W -f='${Version}' trawlmark)" = "$version" ] || fail "trawlmark $version is not installed"
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/trawlmark --version)" = "Trawlmark $version" ] ||
  fail "/usr/bin/trawlmark --version"
man -w trawlmark >/dev/null || fail "no manual page"
echo "installed: $(dpkg-query -W -f='${Package} ${Version}, ${Installed-Size} KiB' trawlmark)"
[ "$keep" = --keep ] && exit 0

"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y trawlmark
[ ! -e /usr/bin/trawlmark ] || fail "/usr/bin/trawlmark is still there after the removal"
echo "removed again"
