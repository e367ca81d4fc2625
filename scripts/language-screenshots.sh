#!/usr/bin/env bash
# Pictures of the main window in other languages for docs/, taken as the
# other pictures there are: under Xvfb with openbox, the window and its
# frame, on a folder of three files with a string typed.
# Usage: scripts/language-screenshots.sh PROGRAM [LANGUAGE...]   (default: de ru ja)
#   writes docs/main-window-LANGUAGE.png
set -euo pipefail
program=$(realpath "$1")
shift
languages=("${@:-de}")
[ $# -gt 0 ] || languages=(de ru ja)
root=$(cd "$(dirname "$0")/.." && pwd)
here=$root/tests/e2e

if [ "${TRAWL_SHOTS_INSIDE:-}" != 1 ]; then
  "$root/scripts/deps.sh" test
  # shellcheck source=../tests/e2e/lib.sh
  source "$here/lib.sh"
  TRAWL_SHOTS_INSIDE=1 run_on_xvfb bash "$0" "$program" "${languages[@]}"
  exit
fi
# shellcheck source=../tests/e2e/lib.sh
source "$here/lib.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/trawl-shots-XXXXXX")
pids=()
cleanup() {
  end_processes "${pids[@]}"
  rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state QT_QPA_PLATFORM=xcb
folder=$HOME/Documents
mkdir -p "$folder" "$XDG_CONFIG_HOME/Marlowfen"
for name in a b c; do printf 'alpha\n' >"$folder/$name.txt"; done
start_window_manager "$work/openbox.log"

for language in "${languages[@]}"; do
  printf '[Trawlmark]\nKeepLog=1\nDrive=C:\nPath=%s\n' "$folder" >"$XDG_CONFIG_HOME/Marlowfen/Marlowfen.conf"
  LANGUAGE=$language "$program" >"$work/program-$language.log" 2>&1 &
  pid=$!
  wait_for "the main window in $language" window_named "Trawl Mark"
  main=$(window_named "Trawl Mark")
  xdotool windowactivate --sync "$main"
  # The search box, at its place in the fixed layout.
  xdotool mousemove --window "$main" 336 17 click 1
  xdotool type --delay 30 alpha
  sleep 0.5  # the caret and the typed text drawn
  import -window "$main" -frame "$root/docs/main-window-$language.png"
  kill -TERM "$pid"
  wait "$pid" || true
  wait_for "the window in $language to close" sh -c "! xdotool search --name '^Trawl Mark\$' >/dev/null"
  echo "docs/main-window-$language.png"
done
