#!/usr/bin/env bash
# Installs the Debian packages that a job needs, only those that are missing.
# Usage: scripts/deps.sh [--list] [GROUP...]   GROUP: build (default), run, test, bench, fuzz, windows
# Every group but build also takes build's. --list prints every name of the
# groups, installed or not, and installs nothing. No name here carries a version,
# so the list holds on the next Debian release too.
set -euo pipefail

build=(cmake g++ make dpkg-dev qt6-base-dev qt6-base-dev-tools qt6-l10n-tools libgl-dev)
# The window-manager hints Qt does not set (src/ui/x11.cpp) talk to xcb.
build+=(libxcb1-dev pkgconf)
run=(qt6-qpa-plugins fonts-liberation)
test=(libgtest-dev strace xvfb xauth openbox xdotool x11-utils imagemagick desktop-file-utils appstream lintian)
# Desktop tests: a window-manager close (wmctrl), screen-reader names over
# AT-SPI on a session bus, and captions with DejaVu Sans as the only font.
test+=(wmctrl dbus-daemon at-spi2-core python3-pyatspi fonts-dejavu-core)
# Every shipped language: Qt's own translations beside the program's, and a
# font for the Japanese and Chinese captions.
test+=(qt6-translations-l10n fonts-wqy-microhei)
# What a screen reader speaks: Orca, speaking through speech-dispatcher and
# espeak-ng into a null sound device; unshare gives it a namespace of its own.
test+=(orca python3-speechd speech-dispatcher speech-dispatcher-espeak-ng espeak-ng util-linux)
bench=(libbenchmark-dev ripgrep hyperfine python3 time gcc)
fuzz=(clang libclang-rt-dev)
# The Windows tree: MinGW-w64 with posix threads, Qt and GoogleTest built from
# Debian's sources (scripts/build-qt-windows.sh), its suite under Wine, the installer.
windows=(g++-mingw-w64-x86-64-posix ninja-build libgtest-dev imagemagick wine wine64 nsis zip util-linux)
# Qt's own translations, shipped beside the program (src/ui/CMakeLists.txt).
windows+=(qt6-translations-l10n)

list=false
if [ "${1:-}" = --list ]; then list=true; shift; fi

want=()
for group in "${@:-build}"; do
  case $group in
    build) want+=("${build[@]}") ;;
    run) want+=("${build[@]}" "${run[@]}") ;;
    test) want+=("${build[@]}" "${run[@]}" "${test[@]}") ;;
    bench) want+=("${build[@]}" "${bench[@]}") ;;
    fuzz) want+=("${build[@]}" "${fuzz[@]}") ;;
    windows) want+=("${build[@]}" "${windows[@]}") ;;
    *) echo "deps.sh: no group '$group' (build, run, test, bench, fuzz or windows)" >&2; exit 2 ;;
  esac
done

if $list; then
  printf '%s\n' "${want[@]}" | sort -u
  exit 0
fi

missing=()
for p in $(printf '%s\n' "${want[@]}" | sort -u); do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

install=(apt-get install -y --no-install-recommends "${missing[@]}")
refused() {  # why
  echo "deps.sh: these Debian packages are missing: ${missing[*]}" >&2
  echo "Install them as root ($1), then run this again:" >&2
  echo "  apt-get update && ${install[*]}" >&2
  exit 1
}
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif ! command -v sudo >/dev/null; then
  refused "no sudo here"
elif sudo -n true 2>/dev/null; then
  # Never a password prompt: a script or CI job would wait on it for ever.
  sudo=(sudo -n)
else
  refused "sudo asks for a password or refuses"
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive "${install[@]}" -qq
