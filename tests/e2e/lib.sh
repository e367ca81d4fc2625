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

start_window_manager() {  # log file
  openbox --config-file /dev/null >"$1" 2>&1 &
  pids+=($!)
  wait_for "the window manager" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
}
