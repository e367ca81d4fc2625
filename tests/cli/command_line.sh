#!/usr/bin/env bash
# The real program started with one command line (a row): what it prints,
# its exit status, and whether its main window appears.
# Usage: command_line.sh PROGRAM VERSION ROW
set -euo pipefail
program=$1 version=$2 row=$3
here=$(dirname "$(realpath "$0")")
fail() { echo "FAIL: $*" >&2; exit 1; }
# The program speaks English here, whatever language the session asks for:
# the scripts compare its English texts.
export LANGUAGE=en

work=$(mktemp -d "${TMPDIR:-/tmp}/trawl-cli-XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
mkdir -p "$HOME"

# Runs the program with no display of any kind and the given variables
# (NAME=VALUE) and arguments; sets out, err and status.
run_without_display() {
  local vars=()
  while [[ ${1:-} =~ ^[A-Za-z_][A-Za-z0-9_]*= ]]; do vars+=("$1"); shift; done
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE "${vars[@]}" \
    "$program" "$@" >"$work/out" 2>"$work/err" && status=0 || status=$?
  out=$(cat "$work/out") err=$(cat "$work/err")
}

expect_status() {
  [ "$status" -eq "$1" ] || fail "exit status $status, not $1; stdout: $out; stderr: $err"
}

expect_usage_error() {  # the first line of stderr
  expect_status 2
  [ -z "$out" ] || fail "a mistake printed to stdout: $out"
  [ "$(head -n 1 "$work/err")" = "$1" ] || fail "stderr begins: $(head -n 1 "$work/err")"
  grep -q "^Usage: .*trawlmark \[options\]" "$work/err" || fail "no usage on stderr: $err"
}

shows_window() {
  bash "$here/../support/shows_window.sh" "$@" >"$work/window" 2>&1 && status=0 || status=$?
  [ "$status" -ne 77 ] || { cat "$work/window"; exit 77; }
  [ "$status" -eq 0 ] || { cat "$work/window" >&2; exit 1; }
}

# An X display number that no server answers on.
unused_display() {
  local n=4711
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  echo ":$n"
}

case $row in
  help | help-short)
    [ "$row" = help ] && option=--help || option=-h
    run_without_display "$option"
    expect_status 0
    [ -z "$err" ] || fail "help wrote to stderr: $err"
    [[ $out == *"Usage: "*"trawlmark [options] [FOLDER]"* && $out == *"-v, --version"* && $out == *"folder "*"The folder to open"* ]] || fail "help reads: $out"
    ;;
  help-in-german)
    # The user's language list, German first; Qt's own texts (the usage line,
    # --version's) come from Qt's translation when it is installed.
    run_without_display LANGUAGE=de:en --help
    expect_status 0
    [[ $out == *"Durchsucht jede .txt-Datei eines Ordners nach einer Zeichenkette."* &&
       $out == *"-h, --help     Zeigt die Hilfe zu den Befehlszeilenoptionen an."* ]] || fail "help reads: $out"
    ;;
  errors-in-russian)
    run_without_display LANGUAGE=ru "$work" "$HOME"
    expect_status 2
    [ "$(head -n 1 "$work/err")" = "Неожиданный аргумент «$HOME»." ] || fail "stderr begins: $(head -n 1 "$work/err")"
    ;;
  english-first)
    # English, the source, wins where it comes first.
    run_without_display LANGUAGE=en:de --help
    [[ $out == *"Searches every .txt file of a folder for a string."* ]] || fail "help reads: $out"
    ;;
  version | version-short)
    [ "$row" = version ] && option=--version || option=-v
    run_without_display "$option"
    expect_status 0
    [ "$out" = "Trawlmark $version" ] || fail "the version reads: $out"
    ;;
  unknown-option)
    run_without_display --bogus
    expect_usage_error "Unknown option 'bogus'."
    ;;
  two-folders)
    run_without_display "$work" "$HOME"
    expect_usage_error "Unexpected argument '$HOME'."
    ;;
  missing-value)
    run_without_display -style
    expect_usage_error "Missing value after '-style'."
    ;;
  no-display)
    run_without_display
    expect_status 1
    [ "$(wc -l <"$work/err")" -eq 1 ] && [[ $err == "trawlmark: no display could be opened"* ]] ||
      fail "stderr is not the one line about the display: $err"
    ;;
  unreachable-display)
    run_without_display DISPLAY="$(unused_display)"
    expect_status 1
    [[ $err == *"could not connect to display"* ]] || fail "stderr: $err"
    ;;
  wayland-without-x)
    # No compositor answers either; the note comes first, then Qt's words.
    run_without_display WAYLAND_DISPLAY="trawl-none-$$" XDG_SESSION_TYPE=wayland
    expect_status 1
    [ "$(head -n 1 "$work/err")" = "trawlmark: no X display (DISPLAY is not set): running on Wayland, where window placement is left to the compositor" ] ||
      fail "stderr: $err"
    ;;
  wayland-with-xwayland)
    # Qt alone would try its Wayland plugin first here and take it whenever
    # a compositor answers; its plugin log shows what it tried.
    shows_window WAYLAND_DISPLAY="trawl-none-$$" XDG_SESSION_TYPE=wayland \
      QT_LOGGING_RULES=qt.qpa.plugin.debug=true "$program"
    grep -q 'Attempting to load Qt platform plugin "xcb"' "$work/window" ||
      fail "no sign of the X11 plugin: $(cat "$work/window")"
    grep -qi 'wayland' "$work/window" && fail "Wayland tried or noted: $(cat "$work/window")"
    ;;
  qt-style)
    shows_window "$program" -style fusion
    ;;
  qt-style-equals-form)
    shows_window "$program" -style=fusion
    ;;
  display-argument)
    # The X display given only as Qt's -display, with DISPLAY unset.
    shows_window bash -c 'display=$DISPLAY; unset DISPLAY; exec "$0" -display "$display"' "$program"
    ;;
  platform-argument-wins)
    shows_window QT_QPA_PLATFORM=offscreen "$program" -platform xcb
    ;;
  platform-equals-form)
    shows_window QT_QPA_PLATFORM=offscreen "$program" -platform=xcb
    ;;
  folder-argument)
    mkdir "$work/notes"
    shows_window bash -c 'cd "$1" && exec "$2" notes' _ "$work" "$program"
    [ "$(awk 'seen; /^--$/ { seen = 1 }' "$work/window")" = "" ] || fail "the program wrote: $(cat "$work/window")"
    ;;
  folder-not-utf8)
    # Opened by its bytes: no line on stderr.
    name=$(printf 'caf\xe9')
    mkdir "$work/$name"
    shows_window bash -c 'cd "$1" && exec "$2" "$3"' _ "$work" "$program" "$name"
    [ "$(awk 'seen; /^--$/ { seen = 1 }' "$work/window")" = "" ] || fail "the program wrote: $(cat "$work/window")"
    ;;
  folder-missing | folder-is-a-file)
    # Named as the user gave it, relative to where the program started; the
    # window still opens (on the stored folder), with the same words in a box.
    if [ "$row" = folder-is-a-file ]; then
      : >"$work/notes.txt" && name=notes.txt why="Not a directory"
    else
      name=gone why="No such file or directory"
    fi
    shows_window bash -c 'cd "$1" && exec "$2" "$3"' _ "$work" "$program" "$name"
    [ "$(awk 'seen; /^--$/ { seen = 1 }' "$work/window")" = "trawlmark: Cannot open folder: $work/$name ($why)" ] ||
      fail "stderr is not the one line naming the folder: $(cat "$work/window")"
    ;;
  *) fail "no row $row" ;;
esac
echo "PASS $row"
