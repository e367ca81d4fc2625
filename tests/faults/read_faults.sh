#!/usr/bin/env bash
# Read faults injected with strace into the engine's system calls on named
# files only (-P), counted per call, so no timing decides where they land.
# The engine runs with one worker over a small folder; each fault must give
# the file's unreadable line with the system's reason while the run goes on
# to report the others, and a retried fault must change nothing at all.
# Stalls hold one system call far longer than the row runs: the program must
# finish without it, so the call never returns in the trace.
#   read_faults.sh TRAWLMARK_BENCH ROW     (ROW "all" runs every row)
# The rows are the lines below that begin with "row", "shown", "stall" or
# "ended"; the tests' CMakeLists.txt reads their names from here.
set -uo pipefail
bench=$1
only=$2

# shellcheck source=need_strace.sh
source "$(dirname "$0")/need_strace.sh"

dir=$(mktemp -d)
trap 'rm -rf "$dir" "$dir.out" "$dir.err" "$dir.trace"' EXIT
# b.txt spans two 256 KiB reads, with the string only in the second.
printf 'the key\r\n' >"$dir/a.txt"
{ head -c 300000 /dev/zero | tr '\0' 'x'; printf 'KEY\r\n'; } >"$dir/b.txt"
printf 'last key\r\n' >"$dir/c.txt"
printf 'nothing\r\n' >"$dir/d.txt"
# 4 MiB without the string: a first read of 64 KiB, then 256 KiB ones.
head -c 4194304 /dev/zero | tr '\0' 'x' >"$dir/big.txt"
a=$dir/a.txt b=$dir/b.txt c=$dir/c.txt big=$dir/big.txt

failures=0
ran=0
# row NAME EXPECTED_MATCHES EXPECTED_STDERR [STRACE ARGS...]: no args, no strace
row() {
  check "" injected "$@"
}
# shown NAME EXPECTED_MATCHES EXPECTED_STDERR STRACE ARGS...: as row, each
# box line followed by the labels as they stood when it opened.
shown() {
  check --labels injected "$@"
}
# stall NAME BENCH_OPTIONS EXPECTED_MATCHES EXPECTED_STDERR STRACE ARGS...:
# EXPECTED_MATCHES "-" when the run is stopped and no report is due.
stall() {
  local name=$1 options=$2
  shift 2
  check "$options" stalled "$name" "$@"
}

# ended NAME EXPECTED_STDERR STRACE ARGS...: the run ends at the fault with
# no report, and the tool with status 1.
ended() {
  local name=$1 errors=$2
  shift 2
  status=1 check "" injected "$name" - "$errors" "$@"
}

# check BENCH_OPTIONS PROOF NAME EXPECTED_MATCHES EXPECTED_STDERR [STRACE ARGS...]
# The tool's status must be $status (0 unless set).
check() {
  local options=$1 proof=$2 name=$3 matches=$4 errors=$5
  shift 5
  [ "$only" = all ] || [ "$only" = "$name" ] || return 0
  ran=$((ran + 1))
  local cmd=(timeout 20)
  # LeakSanitizer cannot work under ptrace; a sanitized build keeps the rest.
  [ $# -gt 0 ] && cmd+=(env "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
                        strace -f -qq -o "$dir.trace" "$@")
  : >"$dir.trace"
  # shellcheck disable=SC2206  # options are words without spaces
  cmd+=("$bench" --workers 1 $options "$dir" key)
  "${cmd[@]}" >"$dir.out" 2>"$dir.err"
  local rc=$?
  # The time line differs from run to run; CR LF compares as LF. How long
  # Stop took varies too, and strace may speak of a stall it still holds.
  local report expected_report stderr
  report=$(tr -d '\r' <"$dir.out" | grep -v '^Generated at ')
  expected_report=$(printf 'Trawlmark Results for "key":\n\n%s\n' "$matches")
  [ "$matches" = - ] && expected_report=""
  stderr=$(grep -v -e '^stopped in ' -e '^strace: ' "$dir.err")
  # A fault that never landed would prove nothing; a stall must still be
  # under way when the program has finished.
  local injected
  if [ "$proof" = stalled ]; then
    injected=$(grep -c '= ?$' "$dir.trace")
    grep -q 'resumed>' "$dir.trace" && injected=0
  else
    injected=$(grep -c 'INJECTED' "$dir.trace")
  fi
  if [ $rc -ne "${status:-0}" ] || [ "$report" != "$expected_report" ] || [ "$stderr" != "$errors" ] ||
     { [ $# -gt 0 ] && [ "$injected" -eq 0 ]; }; then
    echo "FAIL $name (exit $rc, $injected faults injected)"
    echo "-- expected report:"; echo "$expected_report"
    echo "-- report:"; echo "$report"
    echo "-- expected stderr:"; echo "$errors"
    echo "-- stderr:"; cat "$dir.err"
    [ "$proof" = stalled ] && { echo "-- trace:"; cat "$dir.trace"; }
    failures=$((failures + 1))
  else
    echo "ok   $name ($injected faults injected)"
  fi
}

all_found=$(printf '%s\n%s\n%s' "$a" "$b" "$c")
without_b=$(printf '%s\n%s' "$a" "$c")

row no-fault "$all_found" ""
row eio-part-way "$without_b" "unreadable: $b: Input/output error" \
  -P "$b" -e trace=read -e inject=read:error=EIO:when=2
# The labels at the box show what was read before the fault, of the length.
shown eio-after-851968-bytes "$all_found" "unreadable: $big: Input/output error [big.txt | 851968 of 4194304]" \
  -P "$big" -e trace=read -e inject=read:error=EIO:when=5
row eio-first-read "$without_b" "unreadable: $b: Input/output error" \
  -P "$b" -e trace=read -e inject=read:error=EIO:when=1
row eio-every-read "Search string was not found in these files." \
  "$(printf 'unreadable: %s: Input/output error\n' "$a" "$b" "$c" "$dir/d.txt")" \
  -P "$a" -P "$b" -P "$c" -P "$dir/d.txt" -e trace=read -e inject=read:error=EIO
row eintr-before-every-read "$all_found" "" \
  -P "$b" -e trace=read -e inject=read:error=EINTR:when=1+2
row eagain-before-every-read "$all_found" "" \
  -P "$b" -e trace=read -e inject=read:error=EAGAIN:when=1+2
# A read that never stops failing must end in the file's line, not spin:
# the sink is never called then, so Stop and closing the window would wait
# for it too.
row eagain-on-every-read "$without_b" "unreadable: $b: Resource temporarily unavailable" \
  -P "$b" -e trace=read -e inject=read:error=EAGAIN
row eintr-on-open "$all_found" "" \
  -P "$b" -e trace=openat -e inject=openat:error=EINTR:when=1
# Gone since it was listed: missing, as if it had gone a moment earlier.
row gone-at-open "$without_b" "missing: $b" \
  -P "$b" -e trace=openat -e inject=openat:error=ENOENT
row denied-at-open "$without_b" "unreadable: $b: Permission denied" \
  -P "$b" -e trace=openat -e inject=openat:error=EACCES
# Out of descriptors, every later file would fail the same way: one line.
ended too-many-open-files "out of file descriptors" \
  -P "$b" -e trace=openat -e inject=openat:error=EMFILE
# The opened file's stat: fstat, or newfstatat on the descriptor where the C
# library makes fstat of it; the path itself is looked up only by the open.
row eio-on-fstat "$without_b" "unreadable: $b: Input/output error" \
  -P "$b" -e trace=%stat,%fstat -e inject=fstat:error=EIO -e inject=newfstatat:error=EIO
row eio-on-close "$all_found" "" \
  -P "$b" -e trace=close -e inject=close:error=EIO

# Closing the window (here: Stop, then the end of the program) while a read
# hangs: the program ends at once, and the labels name the file whose read
# hangs, with its length.
stall close-while-a-read-hangs "--stop-after-ms 300" - "labels at stop: b.txt | 4 of 300005" \
  -P "$b" -e trace=read -e inject=read:delay_enter=2000000
# A log whose opening hangs: the user is told within a few seconds, the
# report is still shown, and the program ends within its bound for the log,
# saying that the append did not answer (its note lets the next one mend).
log=$dir/log/trawlmrk.log
mkdir -p "$dir/log"
stall log-hangs "--log $log" "$all_found" \
  "$(printf 'log not responding: %s\nlog at exit: no answer, left to the next append to cut back: %s' "$log" "$log")" \
  -P "$log" -e trace=openat -e inject=openat:delay_enter=8000000

rm -f "$dir.out" "$dir.err" "$dir.trace"
if [ $ran -eq 0 ]; then
  echo "no row named \"$only\""
  exit 2
fi
[ $failures -eq 0 ]
