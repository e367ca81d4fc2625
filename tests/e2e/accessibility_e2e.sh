#!/usr/bin/env bash
# The program as a screen reader reads it: the names and descriptions of its
# controls over AT-SPI, on a real X server with a session bus.
#
# Usage: accessibility_e2e.sh path/to/trawlmark
# Skipped (77) when Xvfb, openbox, a session bus or the AT-SPI bus and its
# Python bindings are missing.
set -euo pipefail

program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
source "$here/lib.sh"

if [ "${TRAWL_E2E_INSIDE:-}" != 1 ]; then
  need_atspi_desktop
  TRAWL_E2E_INSIDE=1 run_on_xvfb dbus-run-session -- bash "$0" "$program"
  exit
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/trawl-a11y-XXXXXX")
pids=()
cleanup() {
  end_processes "${pids[@]}"
  rm -rf "$work"
}
trap cleanup EXIT

export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
unset SESSION_MANAGER
folder=$work/searched
mkdir -p "$HOME" "$folder" "$XDG_CONFIG_HOME/Marlowfen"
printf 'a needle\n' >"$folder/a.txt"
printf 'no\n' >"$folder/b.txt"
printf '[Trawlmark]\nKeepLog=0\nDrive=C:\nPath=%s\n' "$folder" >"$XDG_CONFIG_HOME/Marlowfen/Marlowfen.conf"

"$launcher" --launch-immediately >"$work/at-spi.log" 2>&1 &
pids+=($!)
start_window_manager "$work/openbox.log"
"$program" >"$work/program.log" 2>&1 &
pids+=($!)
wait_for "the main window" window_named "Trawl Mark"
main=$(window_named "Trawl Mark")

read_tree() { "$python" "$here/atspi_names.py" Trawlmark >"$work/tree.txt"; }
wait_for "the program on the accessibility bus" read_tree

expect() {  # role|name|description as read
  grep -qxF "$1" "$work/tree.txt" || fail "not read as \"$1\"; the reader gets:
$(cat "$work/tree.txt")"
}
expect "frame|Trawl Mark|"
expect "list|Folder|"
expect "list|Text files|"
expect "combo box|Drive|"
expect "list|Drives|"
expect "label|Find:|"
expect "text|Find|"
expect "label|Files in folder|2"
expect "label|Current file|"
expect "label|Bytes read|0"
expect "label|File length|0"

# A search: the value labels then describe the last file, the results
# window's box is the report.
xdotool windowactivate --sync "$main"
xdotool mousemove --window "$main" 336 17 click 1
xdotool type --delay 30 needle
xdotool mousemove --window "$main" 256 48 click 1
wait_for "the results window" window_named "Text Search Results"
wait_for "the report on the accessibility bus" sh -c "'$python' '$here/atspi_names.py' Trawlmark | grep -qxF 'text|Report|'"
read_tree
expect "frame|Text Search Results|"
expect "label|Current file|b.txt"
expect "label|File length|3"
echo "read over AT-SPI:"
grep -E '^(list|combo box|text|label)\|' "$work/tree.txt" | sort -u

# In German, as a German session asks for it: the same controls, the names in
# the language (the object names stay, see tests/ui/translations_test.cpp).
kill -TERM "${pids[-1]}"
wait "${pids[-1]}" || fail "the program did not end on SIGTERM"
LANGUAGE=de "$program" >"$work/program-de.log" 2>&1 &
pids+=($!)
wait_for "the German main window" window_named "Trawl Mark"
wait_for "the German names on the accessibility bus" \
  sh -c "'$python' '$here/atspi_names.py' Trawlmark | grep -qxF 'list|Ordner|'"
read_tree
expect "list|Ordner|"
expect "list|Textdateien|"
expect "combo box|Laufwerk|"
expect "list|Laufwerke|"
expect "label|Suche:|"
expect "text|Suchen|"
expect "label|Dateien im Ordner|2"
expect "label|Aktuelle Datei|"
expect "label|Gelesene Bytes|0"
expect "label|Dateigröße|0"
echo "read over AT-SPI in German:"
grep -E '^(list|combo box|text|label)\|' "$work/tree.txt" | sort -u
echo "PASS"
