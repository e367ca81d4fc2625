#!/usr/bin/env bash
# What Orca speaks of the program, walked with the keyboard as a blind user
# walks it: Orca on a private X server, speech through speech-dispatcher and
# espeak-ng into a null sound device. Each row of the table below is a
# moment: the keys pressed, the lines Orca must speak, in order, and a text
# that no spoken line may hold.
#
# Usage: orca_e2e.sh path/to/trawlmark
# Skipped (77) when Orca, speech-dispatcher with espeak-ng, Xvfb, openbox,
# a session bus, AT-SPI or private namespaces (unshare) are missing.
set -euo pipefail

program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
source "$here/lib.sh"
skip=77
espeak_module=/usr/lib/speech-dispatcher-modules/sd_espeak-ng

# Orca refuses to start while another process named orca of the same user
# runs, and the drive list needs a second volume: a user, PID and mount
# namespace of the test's own gives both without touching the machine.
namespace=(unshare --user --map-root-user --pid --fork --mount-proc --kill-child)

if [ -z "${TRAWL_E2E_STAGE:-}" ]; then
  need_atspi_desktop
  for tool in orca speech-dispatcher unshare; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/deps.sh test)"; exit $skip; }
  done
  [ -x "$espeak_module" ] || { echo "SKIP: speech-dispatcher-espeak-ng is not installed"; exit $skip; }
  "$python" -c 'import speechd' 2>/dev/null || { echo "SKIP: python3-speechd is not installed"; exit $skip; }
  "${namespace[@]}" true 2>/dev/null ||
    { echo "SKIP: no private user, PID and mount namespace here (unshare failed)"; exit $skip; }
  TRAWL_E2E_STAGE=namespace exec "${namespace[@]}" bash "$0" "$program"
fi
if [ "$TRAWL_E2E_STAGE" = namespace ]; then
  # Not exec: Xvfb tells xvfb-run it is ready by a signal to its parent,
  # never to process 1.
  TRAWL_E2E_STAGE=inside run_on_xvfb dbus-run-session -- bash "$0" "$program"
  exit
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/trawl-orca-XXXXXX")
# The home folder and the second volume's files lie on the build's disk: /tmp
# may be a tmpfs (Debian 13's default), which the drive list leaves out, while
# a home folder there would add a volume of its own.
disk=$(mktemp -d "$PWD/trawl-orca-disk-XXXXXX")
pids=()
cleanup() {
  end_processes "${pids[@]}"
  # TRAWL_E2E_KEEP=FOLDER: what Orca logged, for a look after a failure.
  [ -z "${TRAWL_E2E_KEEP:-}" ] || cp "$work"/*.txt "$work"/*.log "$TRAWL_E2E_KEEP"/ 2>/dev/null || true
  rm -rf "$work" "$disk"
}
trap cleanup EXIT

export HOME=$disk/home XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state XDG_DATA_HOME=$work/data
export XDG_RUNTIME_DIR=$work/run XDG_CACHE_HOME=$work/cache
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 GTK_MODULES=gail:atk-bridge
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
unset SESSION_MANAGER
mkdir -p "$HOME" "$XDG_CONFIG_HOME/Marlowfen" "$XDG_CONFIG_HOME/speech-dispatcher" "$XDG_RUNTIME_DIR" \
  "$work/orca-prefs"
chmod 700 "$XDG_RUNTIME_DIR"

# Paths that Orca speaks are the same on every run: the searched folder and
# a second volume lie on a private /media.
mount -t tmpfs trawl-media /media
folder=/media/searched stick=/media/usbstick
mkdir -p "$folder" "$stick" "$disk/stick/photos" "$disk/stick/letters"
mount --bind "$disk/stick" "$stick"
printf 'a needle\n' >"$folder/a.txt"
printf 'no\n' >"$folder/b.txt"
printf '[Trawlmark]\nKeepLog=0\nDrive=C:\nPath=%s\n' "$folder" >"$XDG_CONFIG_HOME/Marlowfen/Marlowfen.conf"

# Speech into the void: espeak-ng renders every utterance, ALSA drops it.
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$HOME/.asoundrc"
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<EOF
LogLevel 3
LogDir "$work"
AudioOutputMethod "alsa"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
EOF

"$launcher" --launch-immediately >"$work/at-spi.log" 2>&1 &
pids+=($!)
start_window_manager "$work/openbox.log"

spoken=$work/orca-debug.txt
"$python" "$here/orca_line_buffered.py" --debug-file="$spoken" -u "$work/orca-prefs" \
  --disable=key-echo >"$work/orca.log" 2>&1 &
pids+=($!)
# Orca 43 (Debian 12) and Orca 48 (Debian 13) name the start of their event loop so.
wait_for "Orca" grep -qE "ORCA: Starting (ATSPI registry|Atspi main event loop)" "$spoken"
wait_for "Orca's speech" grep -q "SPEECH OUTPUT" "$spoken"

# What Orca says between two marks of the debug file, one utterance a line.
said_since() {  # line number
  tail -n +"$(($1 + 1))" "$spoken" | sed -n "s/^.*SPEECH OUTPUT: '\(.*\)'\( voice=[a-z]*\)\{0,1\} \{0,1\}[[{].*$/\1/p" | sed '/^$/d'
}
lines() { wc -l <"$spoken"; }

# Waits until Orca has said something and then been quiet for a second, or
# has said nothing for four (at most 15 s in all).
settle() {  # from line
  local last=-1 quiet=0 now tick
  for tick in $(seq 150); do
    now=$(said_since "$1" | wc -l)
    if [ "$now" = "$last" ]; then quiet=$((quiet + 1)); else quiet=0; fi
    [ "$now" -gt 0 ] && [ "$quiet" -ge 10 ] && return 0
    [ "$now" -eq 0 ] && [ "$tick" -ge 40 ] && return 0
    last=$now
    sleep 0.1
  done
}

# Reads spoken lines; prints the first expected line ("; " between them)
# not heard in its order, and fails then. Other lines may come between.
heard_in_order() {  # expected
  awk -v want="$1" 'BEGIN { n = split(want, w, /; */); i = 1 }
                    i <= n && $0 == w[i] { i++ }
                    END { if (i <= n) { print w[i]; exit 1 } }'
}

# One moment: its keys one at a time, each until Orca is done with it; then
# what Orca said must hold the expected lines and no line that holds the
# text never to be heard. Keys are xdotool key names, or @start (the program
# starts and its window is activated), @main (the main window is activated
# again), @type=TEXT.
failures=0
transcript=$work/transcript.txt
moment() {  # name, keys, expected lines, never heard
  local name=$1 keys=$2 expected=$3 unwanted=$4 from key before said missing
  from=$(lines)
  for key in $keys; do
    before=$(lines)
    case $key in
      @start)
        "$program" >"$work/program.log" 2>&1 &
        pids+=($!)
        wait_for "the main window" window_named "Trawl Mark"
        main=$(window_named "Trawl Mark")
        xdotool windowactivate --sync "$main" ;;
      @main) xdotool windowactivate --sync "$main" ;;
      @type=*) xdotool type --delay 30 "${key#@type=}" ;;
      *) xdotool key "$key" ;;
    esac
    settle "$before"
  done
  said=$(said_since "$from")
  { echo "== $name [$keys]"; printf '%s\n' "$said" | sed 's/^/   /'; } >>"$transcript"
  if ! missing=$(printf '%s\n' "$said" | heard_in_order "$expected"); then
    echo "FAIL: $name: \"$missing\" not heard (expected, in order: $expected)" >&2
    failures=$((failures + 1))
  fi
  if [ -n "$unwanted" ] && printf '%s\n' "$said" | grep -qF -- "$unwanted"; then
    echo "FAIL: $name: \"$unwanted\" heard" >&2
    failures=$((failures + 1))
  fi
}

# The folder list shows /, media and searched; the drive list offers / and
# /media/usbstick; the search is for "needle", and b.txt (3 bytes) is the
# last file read.
# Orca 48 (Debian 13) says a name and its role as one utterance, a frame's
# without a stop, and a push button is a button to it: the last column is
# what it says where Orca 43 (Debian 12) words a moment otherwise.
orca_major=$(dpkg-query -W -f='${Version}' orca 2>/dev/null | cut -d. -f1)
trim() { sed 's/^ *//; s/ *$//'; }
while IFS='|' read -r name keys expected unwanted expected48; do
  expected48=$(trim <<<"$expected48")
  [ "${orca_major:-0}" -ge 48 ] && [ -n "$expected48" ] && expected=$expected48
  moment "$(trim <<<"$name")" "$(trim <<<"$keys")" "$(trim <<<"$expected")" "$(trim <<<"$unwanted")"
done <<'MOMENTS'
the main window opens           | @start               | Trawl Mark frame.; Folder.; List with 3 items.; searched. | | Trawl Mark frame; Folder List with 3 items; searched.
where am I on the folder list   | KP_Enter             | list item.; searched.; 3 of 3. | | searched list item.; 3 of 3.
Tab to the drive list           | Tab Tab              | Start push button.; Drive combo box.; / | | Start button.; Drive combo box /
Down on the closed drive list   | Down                 | /media/usbstick | List with | /media/usbstick.
Up on the closed drive list     | Up                   | / | List with |
Tab into the folder list        | shift+Tab shift+Tab  | Start push button.; Folder.; List with 3 items.; searched. | | Start button.; Folder List with 3 items; searched.
Tab to the search box           | Tab Tab Tab          | Find: text. | |
a search from the keyboard      | @type=needle shift+Tab shift+Tab space | Start push button.; Text Search Results frame.; Report text. | | Start button.; Text Search Results frame; Report text.
back in the main window         | @main                | Trawl Mark frame. | | Trawl Mark frame
flat review of the values       | KP_Up KP_Page_Up KP_Page_Up KP_Page_Up KP_Page_Up KP_Page_Up | Files in Folder: 2; Current File: b.txt; Bytes Read: 3 of 3 | |
MOMENTS

cat "$transcript"
[ "$failures" -eq 0 ] || fail "$failures of the moments above were not spoken as expected"
echo "PASS"
