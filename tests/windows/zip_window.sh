#!/usr/bin/env bash
# The portable zip's program with its window, under Wine on an X server of
# its own with a window manager: it opens on a folder given on its command
# line, finds a string in a Windows-1252, a UTF-8 and a UTF-16 file, appends
# the report to the log, and stores its drive as the drive list's text.
# Skipped (77) when Xvfb, openbox or xdotool is missing.
# Usage: WINEPREFIX=... zip_window.sh PORTABLE/trawlmark.exe
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
source "$here/tests/e2e/lib.sh"

if [ "${TRAWL_ZIP_WINDOW_INSIDE:-}" != 1 ]; then
  for tool in xvfb-run openbox xdotool xprop; do
    command -v "$tool" >/dev/null || { echo "SKIP: the zip's window: $tool is not installed (scripts/deps.sh test)"; exit 77; }
  done
  TRAWL_ZIP_WINDOW_INSIDE=1 run_on_xvfb bash "$0" "$@"
  exit
fi

program=$1
pids=()
work=$(mktemp -d "${TMPDIR:-/tmp}/trawl-zip-window-XXXXXX")
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
wine() { "$here/scripts/wine-run.sh" "$WINEPREFIX" -- "$@"; }
start_window_manager "$work/openbox.log"

notes=$WINEPREFIX/drive_c/notes
mkdir -p "$notes"
printf 'caf\xe9 needle\r\n' >"$notes/cp1252.txt"
printf 'caf\xc3\xa9 needle\n' >"$notes/utf8.txt"
{ printf '\xff\xfe'; printf 'caf\xc3\xa9 needle\n' | iconv -f UTF-8 -t UTF-16LE; } >"$notes/utf16.txt"
echo "nothing" >"$notes/other.txt"
echo "needle" >"$notes/notes.md"

wine "$program" 'C:\notes' >"$work/program.log" 2>&1 &
pids+=($!)
program_pid=$!
wait_for "the main window" window_named "Trawl Mark"
main=$(window_named "Trawl Mark")
# The search box and Start, where the window's layout puts them (15 twips a
# pixel at Wine's 96 dots per inch).
xdotool mousemove --window "$main" 336 17 click 1
xdotool type needle
xdotool mousemove --window "$main" 256 48 click 1
# The report, in the log when the run has ended; its paths are the same in
# every language.
log=
report_lists_the_three() {
  log=$(find "$WINEPREFIX/drive_c/users" -path '*/AppData/Local/Marlowfen/trawlmrk.log' | head -n 1)
  [ -n "$log" ] || return 1
  local name
  for name in cp1252 utf16 utf8; do
    tr -d '\r' <"$log" | grep -qxF "C:\\notes\\$name.txt" || return 1
  done
}
wait_for "the report in the log" report_lists_the_three
! grep -q 'other.txt\|notes.md' "$log" || fail "the report lists a file without the string: $(cat "$log")"

# Closed as a user does: the settings are stored.
xdotool windowactivate --sync "$main" key alt+F4
ended() { ! kill -0 "$program_pid" 2>/dev/null; }
wait_for "the program to end" ended
stored() { wine reg query 'HKCU\Software\Marlowfen\Trawlmark' /v "$1" | tr -d '\r' | sed -n "s/^ *$1 *REG_SZ *//p"; }
[ "$(stored Drive)" = "c:" ] || fail "the stored drive is '$(stored Drive)', not 'c:'"
[ "$(stored Path)" = 'C:\notes' ] || fail "the stored folder is '$(stored Path)', not 'C:\\notes'"
echo "zip window: opened on C:\\notes, found the string in three files, stored drive c:"
