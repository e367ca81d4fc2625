#!/usr/bin/env bash
# Runs a program of the Windows tree under Wine: the tree's CMAKE_CROSSCOMPILING_EMULATOR.
# Usage: scripts/wine-run.sh WINEPREFIX DLLFOLDER... -- PROGRAM [ARG...]
# WINEPREFIX is the tree's own (made on first use); the DLL folders (Qt's bin, MinGW's
# runtime) go on Wine's search path. Wine's debug channels stay quiet; no display is
# needed unless the program opens a window on Qt's windows platform.
# scripts/wine-run.sh --server WINEPREFIX starts one persistent, warmed-up wineserver (and
# its desktop) for the prefix, so that each program of a suite does not wait for its own;
# scripts/wine-run.sh --stop WINEPREFIX ends it.
set -euo pipefail

wine_bin() {  # name: Debian 12 keeps wine64 and wineserver in Wine's own folder, not on PATH
  local dir
  for dir in /usr/lib/wine /usr/lib64/wine /usr/libexec/wine; do
    [ -x "$dir/$1" ] && { echo "$dir/$1"; return; }
  done
  command -v "$1" || { echo "wine-run.sh: no $1 (install Debian's wine and wine64)" >&2; exit 127; }
}

# Debian's Wine has no preloader to keep Windows' fixed addresses free, and a
# randomized layout now and then takes the shared user data's: the program
# then ends at once ("failed to map the shared user data", about one start in
# a thousand here). A fixed layout leaves it free.
wine64() { setarch "$(uname -m)" --addr-no-randomize "$(wine_bin wine64)" "$@"; }

export WINEDEBUG=-all
# Wine names the Unix side's files in the locale's character set: in plain C's
# (LANG unset) a Windows name outside ASCII cannot be made at all.
[ "$(locale charmap 2>/dev/null)" = UTF-8 ] || export LC_ALL=C.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"  # no Mono/Gecko prompts, no desktop menus
export WINEARCH=win64

# Makes the prefix once; concurrent callers wait for the first.
prepare_prefix() {
  export WINEPREFIX
  WINEPREFIX=$(realpath -m "$1")  # Wine takes no relative prefix
  [ -f "$WINEPREFIX/.trawl-ready" ] && return
  mkdir -p "$(dirname "$WINEPREFIX")"
  exec 8>"$WINEPREFIX.lock"
  flock 8
  if [ ! -f "$WINEPREFIX/.trawl-ready" ]; then
    rm -rf "$WINEPREFIX"
    DISPLAY= wine64 wineboot.exe --init >/dev/null 2>&1
    "$(wine_bin wineserver)" --wait
    touch "$WINEPREFIX/.trawl-ready"
  fi
  exec 8>&-
}

if [ "${1:-}" = --server ]; then
  prepare_prefix "$2"
  # Persistent until told to end (wineserver -k); a server already running is left alone.
  "$(wine_bin wineserver)" --persistent >/dev/null 2>&1 || true
  # The desktop too, its output nowhere, until the server ends: started by a program
  # that makes the first window (Qt's own event window does), it would hold that
  # program's output open, and so keep ctest waiting on it, until the suite's end.
  DISPLAY= setsid setarch "$(uname -m)" --addr-no-randomize "$(wine_bin wine64)" explorer.exe /desktop </dev/null >/dev/null 2>&1 &
  DISPLAY= wine64 cmd.exe /c exit 0 >/dev/null 2>&1  # warmed: the first program pays the start-up
  DISPLAY= wine64 rundll32.exe user32.dll,GetDesktopWindow >/dev/null 2>&1  # the desktop is up
  exit 0
fi

if [ "${1:-}" = --stop ]; then
  [ -d "$2" ] && WINEPREFIX=$(realpath "$2") "$(wine_bin wineserver)" --kill 2>/dev/null || true
  exit 0
fi

prepare_prefix "$1"
shift
path=
windows_path() { local p=${1//\//\\}; echo "Z:$p"; }
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  path+="${path:+;}$(windows_path "$1")"
  # Qt's own folder: its plugins beside it, not where its build was to install them.
  # Wine hands no QT_ variable of the Unix side to a program, but WINEQT_X as QT_X.
  [ -d "$1/../plugins/platforms" ] && export WINEQT_PLUGIN_PATH=$(windows_path "$(cd "$1/../plugins" && pwd)")
  shift
done
[ "${1:-}" = -- ] && shift
[ $# -gt 0 ] || { echo "usage: wine-run.sh WINEPREFIX DLLFOLDER... -- PROGRAM [ARG...]" >&2; exit 2; }
export WINEPATH="$path${WINEPATH:+;$WINEPATH}"
exec setarch "$(uname -m)" --addr-no-randomize "$(wine_bin wine64)" "$@"
