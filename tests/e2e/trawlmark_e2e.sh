#!/usr/bin/env bash
# The real program on a real X server with a window manager: a search typed
# and started with the mouse and keyboard, the results window checked from
# outside (topmost, no task-bar entry, centred, active when loaded), the log,
# the settings written at close (also a close while the Pause box is open)
# and restored at the next start; the results window's context menu, from the
# Menu key, asking a fake file manager (org.freedesktop.FileManager1 on a
# private session bus) and a fake xdg-open, and saving the report.
#
# Usage: trawlmark_e2e.sh path/to/trawlmark
# With TRAWL_E2E_SCREENSHOTS=folder, saves main-window.png,
# results-window.png, results-context-menu.png, main-window-30000-files.png,
# main-window-10-digit-position.png and, with tint2 installed, taskbar.png
# (the task bar while both windows are open) there.
set -euo pipefail

program=$(realpath "$1")
skip=77
source "$(dirname "$(realpath "$0")")/lib.sh"

if [ "${TRAWL_E2E_INSIDE:-}" != 1 ]; then
  for tool in xvfb-run openbox xdotool xprop xwininfo dbus-daemon; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/deps.sh test)"; exit $skip; }
  done
  /usr/bin/python3 -c 'from gi.repository import Gio' 2>/dev/null ||
    { echo "SKIP: python3-gi is not installed (scripts/deps.sh test)"; exit $skip; }
  if [ -n "${TRAWL_E2E_SCREENSHOTS:-}" ] && ! command -v import >/dev/null; then
    echo "FAIL: TRAWL_E2E_SCREENSHOTS needs ImageMagick's import"; exit 1
  fi
  TRAWL_E2E_INSIDE=1 run_on_xvfb bash "$0" "$program"
  exit
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/trawl-e2e-XXXXXX")
pids=()
cleanup() {
  end_processes "${pids[@]}"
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

# What the results window asks of the desktop is written down, not done: a
# private session bus that starts no service of its own, a file manager on it
# when one is running, and an xdg-open that only records.
requests=$work/desktop-requests
: >"$requests"
cat >"$work/bus.conf" <<CONF
<busconfig>
  <type>session</type>
  <listen>unix:dir=$work</listen>
  <policy context="default"><allow send_destination="*"/><allow receive_sender="*"/><allow own="*"/></policy>
</busconfig>
CONF
dbus-daemon --config-file="$work/bus.conf" --nofork --print-address=3 3>"$work/bus-address" &
pids+=($!)
wait_for "the session bus" test -s "$work/bus-address"
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus-address")
mkdir -p "$work/bin"
printf '#!/bin/sh\necho "xdg-open $*" >>"%s"\n' "$requests" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH=$work/bin:$PATH

start_file_manager() {
  rm -f "$work/file-manager-ready"
  /usr/bin/python3 "$(dirname "$(realpath "$0")")/fake_file_manager.py" "$requests" "$work/file-manager-ready" &
  file_manager_pid=$!
  pids+=("$file_manager_pid")
  wait_for "the file manager on the bus" test -e "$work/file-manager-ready"
}

# The results window's context menu for line LINE (from 1), opened with the
# Menu key from the caret there; sets menu to its window.
open_report_menu() {  # line
  xdotool windowactivate --sync "$results"
  xdotool key --clearmodifiers ctrl+Home
  for _ in $(seq 2 "$1"); do xdotool key Down; done
  xdotool key Menu
  wait_for "the context menu" popup_menu
  menu=$(popup_menu)
}

# A menu is a shown override-redirect child of the root (the window manager
# frames every other window).
popup_menu() {
  local id info
  for id in $(xwininfo -root -children | awk '$1 ~ /^0x/ {print $1}'); do
    info=$(xwininfo -id "$id")
    [[ $info == *"Map State: IsViewable"* && $info == *"Override Redirect State: yes"* ]] && { echo "$id"; return 0; }
  done
  return 1
}

# Picks the entry COUNT steps up from the menu's end (Up wraps to its last
# entry, Save Report As…; disabled entries are passed over).
choose_from_end() {  # count
  for _ in $(seq "$1"); do xdotool key Up; done
  xdotool key Return
}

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

# The report's context menu on its one path ("$folder/a.txt", line 3).
start_file_manager
open_report_menu 3
if [ -n "${TRAWL_E2E_SCREENSHOTS:-}" ]; then
  # The results window with its menu, in one picture.
  sleep 0.5
  mkdir -p "$TRAWL_E2E_SCREENSHOTS"
  import -window root "$work/screen.png"
  read -r rx ry rw rh < <(outer_geometry "$results")
  read -r mx my mw mh < <(outer_geometry "$menu")
  left=$((rx < mx ? rx : mx)) top=$((ry < my ? ry : my))
  right=$((rx + rw > mx + mw ? rx + rw : mx + mw)) bottom=$((ry + rh > my + mh ? ry + rh : my + mh))
  convert "$work/screen.png" -crop "$((right - left))x$((bottom - top))+$left+$top" +repage \
    "$TRAWL_E2E_SCREENSHOTS/results-context-menu.png"
fi
choose_from_end 2  # Open Containing Folder
wait_for "the file manager asked" grep -qxF "ShowItems file://$folder/a.txt" "$requests"
open_report_menu 3
choose_from_end 3  # Open File
wait_for "xdg-open asked for the file" grep -qxF "xdg-open file://$folder/a.txt" "$requests"
# No file manager on the bus: the folder opens instead.
kill "$file_manager_pid"
wait "$file_manager_pid" || true
open_report_menu 3
choose_from_end 2
wait_for "xdg-open asked for the folder" grep -qxF "xdg-open file://$folder" "$requests"
# The title line offers nothing to open: Up goes from Save Report As… to the
# edit actions.
open_report_menu 1
choose_from_end 2
sleep 1
[ "$(wc -l <"$requests")" -eq 3 ] || fail "the title line opened something: $(cat "$requests")"
echo "asked of the desktop:"; cat "$requests"

# Save Report As…: the report as shown, CR LF and all, is the log's entry.
open_report_menu 1
choose_from_end 1
wait_for "the save dialog" window_named "Save Report As"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 10 "$work/saved report.txt"
xdotool key Return
wait_for "the saved report" test -s "$work/saved report.txt"
/usr/bin/python3 - "$work/saved report.txt" "$log" <<'PY' || fail "the saved report is not the logged one: $(cat -A "$work/saved report.txt")"
import sys
saved = open(sys.argv[1], "rb").read()
entries = open(sys.argv[2], "rb").read().split(b"\n" + b"-" * 36 + b"\n")
sys.exit(0 if saved.startswith(b'Trawlmark Results for "alpha":\r\n') and saved in entries else 1)
PY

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
