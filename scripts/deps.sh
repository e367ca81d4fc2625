#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, only when missing.
# Usage: scripts/deps.sh build|run|test
set -euo pipefail

build_pkgs=(cmake g++ make qt6-base-dev qt6-base-dev-tools libgl-dev)
# The window-manager hints Qt does not set (src/ui/x11.cpp) talk to xcb.
build_pkgs+=(libxcb1-dev pkgconf)
run_pkgs=(fonts-liberation)
test_pkgs=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev strace
           xvfb xauth openbox xdotool x11-utils imagemagick ripgrep hyperfine python3
           desktop-file-utils appstream util-linux)
# Desktop tests: a window-manager close (wmctrl), screen-reader names over
# AT-SPI on a session bus, and captions with DejaVu Sans as the only font.
test_pkgs+=(wmctrl dbus-daemon at-spi2-core python3-pyatspi fonts-dejavu-core)

want=("${build_pkgs[@]}")
case "${1:-build}" in
  run) want+=("${run_pkgs[@]}") ;;
  test) want+=("${run_pkgs[@]}" "${test_pkgs[@]}") ;;
esac

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
