#!/usr/bin/env bash
# The real program (offscreen) sent SIGTERM, SIGINT or SIGHUP: it ends as a
# closed window does, with status 0 and the settings saved, and says
# nothing about a log entry when none was pending.
#   program_signals.sh TRAWLMARK SIGNAL
set -uo pipefail
program=$1 signal=$2
# The program speaks English here, whatever language the session asks for:
# the scripts compare its English texts.
export LANGUAGE=en

work=$(mktemp -d "${TMPDIR:-/tmp}/trawl-signals-XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
settings=$XDG_CONFIG_HOME/Marlowfen/Marlowfen.conf

# LeakSanitizer's report would change the status of a sanitized build.
env QT_QPA_PLATFORM=offscreen "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  "$program" >"$work/out" 2>"$work/err" &
pid=$!
# Up once it catches the three signals (SigCgt holds HUP, INT and TERM:
# bits 0, 1 and 14); a signal before that would meet the default action.
# Until the fork has become the program, the mask is the shell's, which
# catches them too for its EXIT trap.
caught() {
  local mask
  [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$(realpath "$program")" ] || return 1
  mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$pid/status" 2>/dev/null) || return 1
  [ -n "$mask" ] && [ $((0x$mask & 0x4003)) -eq $((0x4003)) ]
}
for _ in $(seq 400); do caught && break; sleep 0.05; done
caught || { echo "FAIL: the program never caught the signals"; kill -KILL "$pid"; exit 1; }
[ -e "$settings" ] && { echo "FAIL: the settings were written before the signal"; exit 1; }
kill "-$signal" "$pid"
for _ in $(seq 400); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$pid" 2>/dev/null; then
  kill -KILL "$pid"
  echo "FAIL: still running 20 s after SIG$signal"
  exit 1
fi
wait "$pid"
status=$?
problem=""
[ "$status" -eq 0 ] || problem="exit status $status"
grep -q '^KeepLog=1' "$settings" 2>/dev/null || problem="${problem:+$problem; }the settings were not saved"
grep -q 'log entry' "$work/err" && problem="${problem:+$problem; }a log line with no entry pending"
if [ -n "$problem" ]; then
  echo "FAIL SIG$signal: $problem"
  echo "-- stderr:"; cat "$work/err"
  exit 1
fi
echo "ok   SIG$signal: exit 0, settings saved"
