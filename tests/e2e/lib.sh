# What the end-to-end scripts share; sourced, never run.

fail() { echo "FAIL: $*" >&2; exit 1; }

# Polls a command for up to 30 s.
wait_for() {  # what, command...
  local what=$1; shift
  for _ in $(seq 300); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "timed out waiting for $what"
}

# Fails while no window bears the name.
window_named() { xdotool search --name "^$1\$" | head -n 1 | grep .; }

# An empty but valid configuration: openbox's defaults, and no error window
# of its own among the program's.
start_window_manager() {  # log file
  openbox --config-file "$(dirname "${BASH_SOURCE[0]}")/openbox-rc.xml" >"$1" 2>&1 &
  pids+=($!)
  wait_for "the window manager" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
}
