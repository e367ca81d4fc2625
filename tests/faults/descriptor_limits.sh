#!/usr/bin/env bash
# The bench tool, which runs the program's own engine, over a folder of
# 1 000 files under a limit on open descriptors (ulimit -n). Each row gives
# the limit and what must come of it: the whole report when the limit leaves
# enough, or, when every file would fail for want of a descriptor, exactly
# one line saying so, status 1, no report and no log entry.
#   descriptor_limits.sh TRAWLMARK_BENCH ROW     (ROW "all" runs every row)
# The rows are the lines below that begin with "row"; the tests'
# CMakeLists.txt reads their names from here.
set -uo pipefail
bench=$1
only=$2

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/folder"
for i in $(seq -w 0 999); do
  if [ $((10#$i % 100)) -eq 7 ]; then printf 'a key\r\n'; else printf 'nothing\r\n'; fi >"$dir/folder/f$i.txt"
done
found=$(cd "$dir/folder" && grep -l key -- *.txt | wc -l)

failures=0
ran=0
# row NAME LIMIT EXPECTED: EXPECTED is "report" (every match, nothing on
# stderr, status 0) or "one-line" (out of descriptors).
row() {
  local name=$1 limit=$2 expected=$3
  [ "$only" = all ] || [ "$only" = "$name" ] || return 0
  ran=$((ran + 1))
  rm -f "$dir/log"
  (
    # Only the standard three, whatever the caller left open.
    for fd in $(ls "/proc/$BASHPID/fd"); do [ "$fd" -gt 2 ] && eval "exec $fd>&-"; done
    ulimit -n "$limit" && exec timeout 60 "$bench" --log "$dir/log" "$dir/folder" key
  ) >"$dir/out" 2>"$dir/err"
  local status=$? problem=""
  case $expected in
    report)
      [ "$status" -eq 0 ] || problem="status $status"
      [ "$(grep -c '/folder/f' "$dir/out")" -eq "$found" ] || problem="${problem:+$problem; }not every match reported"
      [ -s "$dir/err" ] && problem="${problem:+$problem; }stderr not empty"
      [ -s "$dir/log" ] || problem="${problem:+$problem; }no log entry"
      ;;
    one-line)
      [ "$status" -eq 1 ] || problem="status $status"
      [ "$(cat "$dir/err")" = "out of file descriptors" ] || problem="${problem:+$problem; }stderr is not the one line"
      [ -s "$dir/out" ] && problem="${problem:+$problem; }a report"
      [ -e "$dir/log" ] && problem="${problem:+$problem; }a log"
      ;;
  esac
  if [ -n "$problem" ]; then
    failures=$((failures + 1))
    echo "FAIL $name: $problem"
    echo "-- stderr (first lines):"; head -5 "$dir/err"
  else
    echo "ok   $name"
  fi
}

row limit-16 16 report
row limit-5 5 one-line

[ "$ran" -gt 0 ] || { echo "no row named $only"; exit 2; }
[ "$failures" -eq 0 ]
