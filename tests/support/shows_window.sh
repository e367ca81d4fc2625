#!/usr/bin/env bash
# Starts the program on a new Xvfb server, with a home of its own, and waits
# until its main window "Trawl Mark" is mapped there; then ends it. Fails when
# the program ends first. Prints what the program wrote after a line "--".
#
# Usage: shows_window.sh [NAME=VALUE...] PROGRAM [ARGUMENT...]
# The platform variables are cleared first; each NAME=VALUE is then set
# inside the X session (NAME= leaves NAME unset).
set -euo pipefail
skip=77
for tool in xvfb-run xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/deps.sh test)"; exit $skip; }
done

if [ "${TRAWL_SHOWS_WINDOW_INSIDE:-}" != 1 ]; then
  work=$(mktemp -d "${TMPDIR:-/tmp}/trawl-window-XXXXXX")
  trap 'rm -rf "$work"' EXIT
  export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
  export XDG_RUNTIME_DIR=$work/runtime TRAWL_SHOWS_WINDOW_LOG=$work/program.log
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  # For sanitizer builds: what the system's libraries leak is not ours,
  # and the program's own output is compared, so the report of it is left out.
  export LSAN_OPTIONS="suppressions=$(dirname "$(realpath "$0")")/../e2e/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY XDG_SESSION_TYPE SESSION_MANAGER
  # xvfb-run -a takes the first free display from 99 up; from a number of
  # its own, two started at once on a busy machine seldom meet. -noreset: an
  # X server resets when its last client leaves (a probe, xdotool) and
  # refuses a client that connects meanwhile.
  TRAWL_SHOWS_WINDOW_INSIDE=1 xvfb-run -a -n $((100 + RANDOM % 4000)) -s "-screen 0 1024x768x24 -noreset" bash "$0" "$@" &&
    status=0 || status=$?
  echo "--"
  cat "$TRAWL_SHOWS_WINDOW_LOG"
  exit $status
fi

while [[ ${1:-} =~ ^[A-Za-z_][A-Za-z0-9_]*= ]]; do
  name=${1%%=*} value=${1#*=}
  if [ -n "$value" ]; then export "$name=$value"; else unset "$name"; fi
  shift
done

# The program starts once the server answers.
for _ in $(seq 300); do
  xprop -root >/dev/null 2>&1 && break
  sleep 0.1
done
xprop -root >/dev/null 2>&1 || { echo "FAIL: the X server on $DISPLAY never answered" >&2; exit 1; }

"$@" >"$TRAWL_SHOWS_WINDOW_LOG" 2>&1 &
pid=$!
for _ in $(seq 300); do
  if xdotool search --onlyvisible --name '^Trawl Mark$' >/dev/null 2>&1; then
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    exit 0
  fi
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid" && status=0 || status=$?
    echo "FAIL: the program ended with status $status before showing its main window" >&2
    exit 1
  fi
  sleep 0.1
done
kill "$pid"
echo "FAIL: no main window within 30 s" >&2
exit 1
