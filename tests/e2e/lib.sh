# What the end-to-end scripts share; sourced, never run.

fail() { echo "FAIL: $*" >&2; exit 1; }
# The program speaks English here, whatever language the session asks for:
# the scripts compare its English texts.
export LANGUAGE=en

# Polls a command for up to 30 s.
wait_for() {  # what, command...
  local what=$1; shift
  for _ in $(seq 300); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "timed out waiting for $what"
}

# A command on an X server of its own. xvfb-run -a takes the first free
# display from where it starts, so scripts that start at once begin at
# numbers of their own; what Xvfb says goes to the standard error, so that a
# server that did not start is told from a program that did not.
run_on_xvfb() {  # command...
  # -noreset: an X server resets when its last client leaves and refuses a
  # client that connects meanwhile.
  xvfb-run -a -n $((100 + RANDOM % 4000)) -e /dev/stderr -s "-screen 0 1280x1024x24 -noreset" "$@"
}

# Fails while no window bears the name.
window_named() { xdotool search --name "^$1\$" | head -n 1 | grep .; }

# An empty but valid configuration: openbox's defaults, and no error window
# of its own among the program's. Started once the X server answers, and
# again (three tries) when it gives up on the display at once, as it was
# seen to do on a loaded machine just after Xvfb said it was ready.
start_window_manager() {  # log file
  local log=$1 try wm
  wait_for "the X server on $DISPLAY" xprop -root
  for try in 1 2 3; do
    openbox --config-file "$(dirname "${BASH_SOURCE[0]}")/openbox-rc.xml" >>"$log" 2>&1 &
    wm=$!
    pids+=($wm)
    for _ in $(seq 300); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
      kill -0 "$wm" 2>/dev/null || break
      sleep 0.1
    done
    kill -0 "$wm" 2>/dev/null && break
    echo "openbox ended before it managed $DISPLAY (try $try)" >&2
  done
  cat "$log" >&2
  xprop -root >/dev/null || echo "the X server on $DISPLAY no longer answers" >&2
  fail "timed out waiting for the window manager on $DISPLAY"
}

# The accessibility bus and the system's Python with its AT-SPI bindings.
launcher=/usr/libexec/at-spi-bus-launcher
python=/usr/bin/python3

# Exits 77 (skipped), saying what is missing for a desktop that a screen
# reader reads: Xvfb, openbox, xdotool, a session bus and AT-SPI.
need_atspi_desktop() {
  local tool
  for tool in xvfb-run openbox xdotool xprop dbus-run-session; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/deps.sh test)"; exit 77; }
  done
  [ -x "$launcher" ] || { echo "SKIP: at-spi2-core is not installed (scripts/deps.sh test)"; exit 77; }
  "$python" -c 'import pyatspi' 2>/dev/null || { echo "SKIP: python3-pyatspi is not installed"; exit 77; }
}

# Ends the processes started in the background and waits for them (10 s,
# then KILL), so that nothing still writes into a folder about to be
# removed: the program saves its settings when TERM ends it.
end_processes() {  # pid...
  local pid
  for pid in "$@"; do kill "$pid" 2>/dev/null || true; done
  for pid in "$@"; do
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
  done
  wait "$@" 2>/dev/null || true
}
