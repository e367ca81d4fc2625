#!/usr/bin/env bash
# Signals in the middle of a large log append. strace holds every write of
# the log (-P) for a while, a slow disk of our own making, so that a signal
# sent once the first piece of the entry is in lands mid-append. After each
# row the log is read back entry by entry: nothing but whole entries, each
# with every matching path, may be there (after a SIGKILL, once the next
# append has run). A fault that never landed proves nothing: each row also
# checks that the signal came while the append was under way (part of the
# entry already in the log).
#   log_signals.sh TRAWLMARK_BENCH ROW     (ROW "all" runs every row)
# The rows are the lines below that begin with "row", and random-moments;
# the tests' CMakeLists.txt reads their names from here.
set -uo pipefail
bench=$1
only=$2

# shellcheck source=need_strace.sh
source "$(dirname "$0")/need_strace.sh"

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/folder" "$dir/state"
# 2 000 matching files with long names: an entry of about 7 pieces of the
# append (64 KiB each).
long=$(printf 'n%.0s' $(seq 200))
for i in $(seq 1000 2999); do printf 'key\n' >"$dir/folder/$long$i.txt"; done
log=$dir/state/trawlmrk.log

failures=0
ran=0

# Every entry whole, each listing every file; prints the number of entries.
entries() {
  python3 - "$log" "$dir/folder" <<'PY'
import os, sys
log, folder = sys.argv[1], sys.argv[2]
data = open(log, 'rb').read() if os.path.exists(log) else b''
paths = b''.join(os.path.join(folder, n).encode() + b'\r\n'
                 for n in sorted(os.listdir(folder), key=str.lower))
head = b'Trawlmark Results for "key":\r\n\r\n' + paths + b'\r\nGenerated at '
tail = b'\n' + b'-' * 36 + b'\n'
at = count = 0
while at < len(data):
    if not data.startswith(head, at):
        sys.exit('no whole entry at byte %d of %d' % (at, len(data)))
    end = data.find(tail, at + len(head))
    if end < 0 or b'\n' in data[at + len(head):end]:
        sys.exit('entry at byte %d is torn' % at)
    at = end + len(tail)
    count += 1
print(count)
PY
}

size() { stat -c %s "$log" 2>/dev/null || echo 0; }

# One traced run of the bench, sent SIGNAL once the first piece of its entry
# is in the log, or AFTER seconds later when given. Sets rc, landed (the log
# had grown part-way when the signal went) and err (the bench's stderr).
signalled_run() {
  local signal=$1 after=${2:-} delay_us=${3:-400000} before
  before=$(size)
  env "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    timeout 60 strace -f -qq -o /dev/null -P "$log" -e trace=write -e inject=write:delay_exit=$delay_us \
    "$bench" --workers 2 --log "$log" "$dir/folder" key >/dev/null 2>"$dir/err" &
  local tracer=$!
  local pid
  for _ in $(seq 600); do
    [ "$(size)" -gt "$before" ] && break
    sleep 0.05
  done
  [ -n "$after" ] && sleep "$after"
  # timeout, then strace, then the bench.
  pid=$(pgrep -P "$(pgrep -P $tracer | head -1)" | head -1)
  landed=0
  if [ -n "$pid" ]; then
    local now
    now=$(size)
    kill "-$signal" "$pid"
    # Part of the entry, not all of it: the signal came mid-append.
    [ "$now" -gt "$before" ] && [ "$now" -lt $((before + $(entry_bytes))) ] && landed=1
  fi
  { wait $tracer; } 2>/dev/null
  rc=$?
  err=$(grep -v '^strace: ' "$dir/err")
}

entry_bytes() { cat "$dir/entry_bytes"; }

# row NAME SIGNAL EXPECTED_EXIT
row() {
  local name=$1 signal=$2 expected_rc=$3
  [ "$only" = all ] || [ "$only" = "$name" ] || return 0
  ran=$((ran + 1))
  rm -f "$log" "$log.pending"
  # One whole entry to begin with, whose length every later one shares but
  # for the time line.
  "$bench" --workers 2 --log "$log" "$dir/folder" key >/dev/null 2>&1
  size >"$dir/entry_bytes"
  signalled_run "$signal"
  local problem="" count
  [ "$rc" -eq "$expected_rc" ] || problem="exit $rc, not $expected_rc"
  [ $landed -eq 1 ] || problem="${problem:+$problem; }the signal did not land mid-append"
  if [ "$signal" = KILL ]; then
    # A killed append leaves part of its entry and its note; the next
    # append cuts exactly that part back.
    [ -e "$log.pending" ] || problem="${problem:+$problem; }no note left beside the log"
    "$bench" --workers 2 --log "$log" "$dir/folder" key >/dev/null 2>&1 ||
      problem="${problem:+$problem; }the next run failed"
    count=$(entries) || problem="${problem:+$problem; }$count"
    [ "$count" = 2 ] || problem="${problem:+$problem; }$count entries after the next run, not 2"
  else
    # Ended as a closing window: the pending entry finished or cut back,
    # and the bench says which.
    case $err in
      "log at exit: cut back: $log") count=$(entries) && [ "$count" = 1 ] || problem="${problem:+$problem; }cut back but $count" ;;
      "log at exit: written: $log") count=$(entries) && [ "$count" = 2 ] || problem="${problem:+$problem; }written but $count" ;;
      *) problem="${problem:+$problem; }stderr: $err" ;;
    esac
  fi
  [ -e "$log.pending" ] && problem="${problem:+$problem; }the note is still there"
  if [ -n "$problem" ]; then
    echo "FAIL $name: $problem"
    echo "-- stderr:"; cat "$dir/err"
    failures=$((failures + 1))
  else
    echo "ok   $name (${err:-killed}; $(size) bytes, whole entries)"
  fi
}

row sigterm-mid-append TERM 0
row sigint-mid-append INT 0
row sighup-mid-append HUP 0
row sigkill-mid-append KILL 137

# SIGTERM and SIGKILL in turns at random moments of an append that takes
# about a second (drawn from its span as measured here, from its first
# piece on): whatever moment they hit, the log holds only whole entries
# once the next append has run. At least one of each must land mid-append.
if [ "$only" = all ] || [ "$only" = random-moments ]; then
  ran=$((ran + 1))
  rm -f "$log" "$log.pending"
  "$bench" --workers 2 --log "$log" "$dir/folder" key >/dev/null 2>&1
  size >"$dir/entry_bytes"
  # How long the append takes here, from its first piece to the end of the
  # program: the moments are drawn from that span.
  before=$(size)
  start=""
  strace -f -qq -o /dev/null -P "$log" -e trace=write -e inject=write:delay_exit=150000 \
    "$bench" --workers 2 --log "$log" "$dir/folder" key >/dev/null 2>&1 &
  timed=$!
  while kill -0 $timed 2>/dev/null; do
    [ -z "$start" ] && [ "$(size)" -gt "$before" ] && start=$(date +%s%N)
    sleep 0.01
  done
  span_ms=$((($(date +%s%N) - ${start:-$(date +%s%N)}) / 1000000))
  landed_term=0 landed_kill=0 problem=""
  for i in $(seq 1 16); do
    signal=TERM
    [ $((i % 2)) -eq 0 ] && signal=KILL
    after=$(python3 -c "import random; print(round(random.uniform(0, $span_ms / 1000), 3))")
    signalled_run $signal "$after" 150000
    [ $landed -eq 1 ] && { [ $signal = TERM ] && landed_term=$((landed_term + 1)) || landed_kill=$((landed_kill + 1)); }
    "$bench" --workers 2 --log "$log" "$dir/folder" key >/dev/null 2>&1 || problem="a run after $signal failed"
    count=$(entries) || { problem="after $signal at ${after}s: $count"; break; }
  done
  [ $landed_term -gt 0 ] && [ $landed_kill -gt 0 ] ||
    problem="${problem:+$problem; }landed mid-append: $landed_term SIGTERM, $landed_kill SIGKILL"
  if [ -n "$problem" ]; then
    echo "FAIL random-moments: $problem"
    failures=$((failures + 1))
  else
    echo "ok   random-moments ($landed_term SIGTERM and $landed_kill SIGKILL of 8 each mid-append, over an append of $span_ms ms; $count whole entries)"
  fi
fi

if [ $ran -eq 0 ]; then
  echo "no row named \"$only\""
  exit 2
fi
[ $failures -eq 0 ]
