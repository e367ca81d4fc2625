#!/usr/bin/env bash
# Time from launch until the main window is mapped on an X server, plain and
# with a stall made by strace (every open and statfs of one folder held for
# STALL seconds): a saved folder that hangs, and a mounted volume that hangs
# (a folder bound under /mnt in a private mount namespace; needs root).
#   bench/stalled_start.sh PATH/TO/trawlmark [STALL]     (default STALL 10)
set -euo pipefail
program=$(realpath "$1")
stall=${2:-10}
if [ "${TRAWL_STALL_INSIDE:-}" != 1 ]; then
  for tool in xvfb-run xdotool strace; do command -v "$tool" >/dev/null || { echo "needs $tool"; exit 1; }; done
  TRAWL_STALL_INSIDE=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$program" "$stall"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state QT_QPA_PLATFORM=xcb
mkdir -p "$HOME" "$work/saved" "$work/volume" "$XDG_CONFIG_HOME/Marlowfen"
settings=$XDG_CONFIG_HOME/Marlowfen/Marlowfen.conf

# measure NAME FOLDER [PREFIX...]: ms until the window shows, the program under strace
measure() {
  local name=$1 folder=$2
  shift 2
  local start end pid window_pid
  start=$(date +%s%N)
  "$@" strace -f -qq -o /dev/null -P "$folder" -e trace=openat,statfs \
    -e inject=openat:delay_exit=$((stall * 1000000)) -e inject=statfs:delay_exit=$((stall * 1000000)) \
    "$program" >/dev/null 2>&1 &
  pid=$!
  window_pid=$(xdotool search --sync --onlyvisible --name '^Trawl Mark$' getwindowpid)
  end=$(date +%s%N)
  printf '%-28s %6d ms\n' "$name" $(((end - start) / 1000000))
  # The program itself: strace ending would leave it running.
  kill "$window_pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  while xdotool search --onlyvisible --name '^Trawl Mark$' >/dev/null 2>&1; do sleep 0.1; done
}

printf '[Trawlmark]\nKeepLog=1\nDrive=C:\nPath=%s\n' "$work/saved" >"$settings"
measure "no stall" /nonexistent-folder
measure "saved folder stalls" "$work/saved"
printf '[Trawlmark]\nKeepLog=1\nDrive=C:\nPath=\n' >"$settings"
if unshare -m true 2>/dev/null; then
  cat >"$work/ns.sh" <<'INNER'
set -e
mount --make-rprivate /
mount -t tmpfs bench /mnt
mkdir /mnt/stalled
mount --bind "$1" /mnt/stalled
shift
exec "$@"
INNER
  measure "mounted volume stalls" /mnt/stalled unshare -m bash "$work/ns.sh" "$work/volume"
else
  echo "mounted volume stalls: skipped, no private mount namespace"
fi
