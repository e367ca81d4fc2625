#!/usr/bin/env bash
# The real program on a real X server with a window manager: a search typed
# and started with the mouse and keyboard, the results window checked from
# outside (topmost, no task-bar entry, centred, active when loaded), the log,
# the settings written at close (also a close while the Pause box is open)
# and restored at the next start.
#
# Usage: trawlmark_e2e.sh path/to/trawlmark
# With TRAWL_E2E_SCREENSHOTS=folder, saves main-window.png,
# results-window.png, main-window-30000-files.png,
# main-window-10-digit-position.png and, with tint2 installed, taskbar.png
# (the task bar while both windows are open) there.
set -euo pipefail

program=$(realpath "$1")
skip=77

if [ "${TRAWL_E2E_INSIDE:-}" != 1 ]; then
  for tool in xvfb-run openbox xdotool xprop xwininfo; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/deps.sh test)"; exit $skip; }
  done
  if [ -n "${TRAWL_E2E_SCREENSHOTS:-}" ] && ! command -v import >/dev/null; then
    echo "FAIL: TRAWL_E2E_SCREENSHOTS needs ImageMagick's import"; exit 1
  fi
  TRAWL_E2E_INSIDE=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$program"
fi

source "$(dirname "$(realpath "$0")")/lib.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/trawl-e2e-XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -n "${TRAWL_E2E_KEEP:-}" ] && { echo "kept $work"; return; }
  rm -rf "$work"
}
trap cleanup EXIT

export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
export QT_QPA_PLATFORM=xcb
# For sanitizer builds: what the system's libraries leak is not ours.
export LSAN_OPTIONS="suppressions=$(dirname "$(realpath "$0")")/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
unset SESSION_MANAGER
mkdir -p "$HOME"
settings=$XDG_CONFIG_HOME/Marlowfen/Marlowfen.conf
log=$XDG_STATE_HOME/Marlowfen/trawlmrk.log

folder=$work/searched
mkdir -p "$folder"
printf 'alpha Needle\r\n' >"$folder/a.txt"
printf 'beta\r\n' >"$folder/b.txt"
printf 'gamma NEEDLE\r\n' >"$folder/c.txt"
mkdir -p "$(dirname "$settings")"
printf '[Trawlmark]\nKeepLog=1\nDrive=C:\nPath=%s\n' "$folder" >"$settings"

# Outer geometry (frame included) of a client window: x y width height.
outer_geometry() {
  local id=$1 x y w h left right top bottom
  eval "$(xwininfo -id "$id" | awk '/Absolute upper-left X/{print "x="$4} /Absolute upper-left Y/{print "y="$4}
                                    /Width:/{print "w="$2} /Height:/{print "h="$2}')"
  local extents
  extents=$(xprop -id "$id" _NET_FRAME_EXTENTS)
  [[ $extents == *=* ]] || extents="= 0, 0, 0, 0"  # a panel has no frame
  read -r left right top bottom < <(sed 's/.*= //; s/,//g' <<<"$extents")
  echo $((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))
}

check_centred() {  # name, id
  local x y w h
  read -r x y w h < <(outer_geometry "$2")
  local dx=$((2 * x - (1280 - w))) dy=$((2 * y - (1024 - h)))
  [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ] || fail "$1 at $x,$y (${w}x$h) is not centred on 1280x1024"
}

# Clicks at a point given in the window's client coordinates.
click_at() {  # id x y
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

start_program() {
  "$program" >>"$work/program.log" 2>&1 &
  program_pid=$!
  pids+=("$program_pid")
  wait_for "the main window" window_named "Trawl Mark"
  main=$(window_named "Trawl Mark")
  wait_for "the main window's frame" sh -c "xprop -id $main _NET_FRAME_EXTENTS | grep -q ="
  xdotool windowactivate --sync "$main"
}

# Types into the search box and clicks Start (positions from the layout).
search() {  # text
  click_at "$main" 336 17
  xdotool key --clearmodifiers ctrl+a BackSpace
  xdotool type --delay 30 "$1"
  click_at "$main" 256 48
}

wait_for_exit() {
  for _ in $(seq 300); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$program_pid" 2>/dev/null && fail "the program did not end after its window was closed"
  wait "$program_pid" || fail "the program ended with status $?"
}

close_program() {
  xdotool windowactivate --sync "$main"
  xdotool key --clearmodifiers alt+F4
  wait_for_exit
}

active_window() { echo $(($(xdotool getactivewindow))); }

start_window_manager "$work/openbox.log"
# For the pictures: a real task bar, to show which windows get a button.
if [ -n "${TRAWL_E2E_SCREENSHOTS:-}" ] && command -v tint2 >/dev/null; then
  tint2 >"$work/tint2.log" 2>&1 &
  pids+=($!)
  wait_for "the task bar" window_named tint2
  taskbar=$(window_named tint2)
fi

# First start: the folder from the store, a search, the results window.
start_program
read -r x y w h < <(outer_geometry "$main")
[ "$y" -eq 0 ] || fail "the main window's top edge is at $y, not 0"
dx=$((2 * x - (1280 - w)))
[ "${dx#-}" -le 2 ] || fail "the main window at x=$x (width $w) is not centred horizontally"

search "NeEdle"
wait_for "the results window" window_named "Text Search Results"
results=$(window_named "Text Search Results")
wait_for "the results window's frame" sh -c "xprop -id $results _NET_FRAME_EXTENTS | grep -q ="
state=$(xprop -id "$results" _NET_WM_STATE)
type=$(xprop -id "$results" _NET_WM_WINDOW_TYPE)
echo "results window: $state; $type; $(xprop -id "$results" WM_TRANSIENT_FOR)"
[[ $state == *_NET_WM_STATE_ABOVE* ]] || fail "the results window is not topmost: $state"
[[ $state == *_NET_WM_STATE_SKIP_TASKBAR* ]] || fail "the results window would have a task-bar entry: $state"
[[ $(xprop -id "$main" _NET_WM_STATE) != *SKIP_TASKBAR* ]] || fail "the main window has no task-bar entry"
check_centred "the results window" "$results"
# Loaded, it takes the keyboard.
wait_for "the results window to be active" sh -c "[ \$((\$(xdotool getactivewindow))) = $((results)) ]"

# It stays in front of the main window when that is active.
xdotool windowactivate --sync "$main"
stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
order=$(for id in $stacking; do echo $((id)); done | grep -nxE "$((main))|$((results))" | cut -d: -f2 | tr '\n' ' ')
[ "$order" = "$((main)) $((results)) " ] || fail "the results window is not above the main window ($order)"

# A later report while it is open leaves the keyboard where it is.
search "alpha"
wait_for "the second report in the log" sh -c "grep -c -- '------------------------------------' '$log' | grep -qx 2"
[ "$(active_window)" = $((main)) ] || fail "a later report took the focus from the main window"

wait_for "the log entry" grep -q -- '------------------------------------' "$log"
expected=$(printf 'Trawlmark Results for "needle":\r\n\r\n%s/a.txt\r\n%s/c.txt\r\n\r\nGenerated at ' "$folder" "$folder")
[[ $(cat "$log") == "$expected"* ]] || fail "the log holds: $(cat -A "$log")"

# Saves the windows' pictures, cut from one picture of the screen.
shoot() {  # (window id, file)...
  sleep 0.5  # let the last repaint reach the screen
  import -window root "$work/screen.png"
  while [ $# -gt 0 ]; do
    read -r x y w h < <(outer_geometry "$1")
    convert "$work/screen.png" -crop "${w}x$h+$x+$y" +repage "$TRAWL_E2E_SCREENSHOTS/$2"
    shift 2
  done
}

if [ -n "${TRAWL_E2E_SCREENSHOTS:-}" ]; then
  mkdir -p "$TRAWL_E2E_SCREENSHOTS"
  shoot "$main" main-window.png "$results" results-window.png ${taskbar:+"$taskbar" taskbar.png}
fi

# Keep Log cleared, then closed: all three values are written.
click_at "$main" 240 136
close_program
grep -qx 'KeepLog=0' "$settings" || fail "KeepLog=0 not stored: $(cat "$settings")"
grep -qx 'Drive=/.*' "$settings" || fail "no drive stored: $(cat "$settings")"
grep -qxF "Path=$folder" "$settings" || fail "Path not stored: $(cat "$settings")"
xdotool search --name "^Text Search Results\$" >/dev/null 2>&1 && fail "the results window outlived the program"

# Second start: ticking Keep Log (restored clear) logs a run over the
# restored folder.
start_program
click_at "$main" 240 136
search "gamma"
wait_for "the third log entry" sh -c "grep -c -- '------------------------------------' '$log' | grep -qx 3"
grep -qF "Trawlmark Results for \"gamma\":" "$log" || fail "the second run was not logged"
grep -qF "$folder/c.txt" "$log" || fail "the second run did not search the restored folder"

# Closed by the window manager while the Pause box is open: the program
# ends at once and writes its settings (Qt alone drops that close).
xdotool windowactivate --sync "$main"
click_at "$main" 312 48
wait_for "the Pause box" window_named "Trawlmark"
if command -v wmctrl >/dev/null; then
  wmctrl -i -c "$main"
  wait_for_exit
else
  echo "NOTE: wmctrl is not installed; closing during the Pause box not checked"
  xdotool key --window "$(window_named Trawlmark)" Return
  close_program
fi
grep -qx 'KeepLog=1' "$settings" || fail "KeepLog=1 not stored: $(cat "$settings")"

# The number labels with numbers their boxes were not drawn for: a folder
# of 30 000 files, and a position of 10 digits in a sparse 9 GiB file.
if [ -n "${TRAWL_E2E_SCREENSHOTS:-}" ]; then
  many=$work/many huge=$work/huge
  mkdir -p "$many" "$huge"
  (cd "$many" && seq -f 'file%05g.txt' 1 30000 | xargs touch)
  printf '[Trawlmark]\nKeepLog=0\nDrive=C:\nPath=%s\n' "$many" >"$settings"
  start_program
  shoot "$main" main-window-30000-files.png
  close_program

  truncate -s 9G "$huge/huge.txt"
  printf '[Trawlmark]\nKeepLog=0\nDrive=C:\nPath=%s\n' "$huge" >"$settings"
  start_program
  search "absent"
  # Read past 10^9 bytes, the position shows 10 digits.
  wait_for "a 10-digit position" sh -c "[ \$(awk '/^rchar/{print \$2}' /proc/$program_pid/io) -gt 1100000000 ]"
  shoot "$main" main-window-10-digit-position.png
  close_program

  # A file name far longer than the current-file label, cut in the middle:
  # main-window-long-name.png.
  long=$work/long
  mkdir -p "$long"
  printf 'needle\n' >"$long/report_29999_of_the_nightly_trawl_of_the_archive_server.txt"
  printf '[Trawlmark]\nKeepLog=0\nDrive=C:\nPath=%s\n' "$long" >"$settings"
  start_program
  search "needle"
  wait_for "the results window" window_named "Text Search Results"
  shoot "$main" main-window-long-name.png
  close_program
fi

echo "PASS"
