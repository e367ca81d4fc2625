#!/usr/bin/env bash
# Folders, volumes and a log that hang, made from outside: strace holds every
# open (and statfs) of one folder for 2.5 s (or, for a big folder, one read
# after its first few thousand entries), well beyond the 1 s the window
# tests have the window wait (the program's own 3 s would need a hold of 10 s),
# in the window tests' own process, which must carry on without it and see
# the folder as not responding (tests/ui/stall_test.cpp). strace keeps the
# process from ending until the held call is let go; the program does not.
#   folder_stalls.sh TEST_UI ROW     (ROW "all" runs every row)
# The mount row needs a private mount namespace (unshare -m) and skips
# without one.
set -uo pipefail
test_ui=$(realpath "$1")
only=$2
skip=77
delay_us=2500000
export TRAWL_TEST_PATIENCE_MS=1000

# shellcheck source=need_strace.sh
source "$(dirname "$0")/need_strace.sh"

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/parent/hangs"
: >"$dir/parent/hangs/inside.txt"

failures=0
ran=0
opens_held=(-e "inject=openat:delay_exit=$delay_us" -e "inject=statfs:delay_exit=$delay_us")
held=("${opens_held[@]}")
# row NAME FILTER FOLDER [COMMAND PREFIX...]: the test under strace with the
# folder's calls that `held` names held (or failed)
row() {
  local name=$1 filter=$2 folder=$3
  shift 3
  [ "$only" = all ] || [ "$only" = "$name" ] || return 0
  ran=$((ran + 1))
  local trace=$dir/$name.trace out=$dir/$name.out start end
  start=$(date +%s%N)
  # LeakSanitizer cannot work under ptrace. Held on the way out of the call:
  # strace loses track of a thread held on the way in when the process ends.
  "$@" env "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    timeout 50 strace -f -qq -o "$trace" -P "$folder" -e trace=openat,open,statfs,getdents64 "${held[@]}" \
    "$test_ui" --gtest_also_run_disabled_tests "--gtest_filter=$filter" >"$out" 2>&1
  local rc=$?
  end=$(date +%s%N)
  # A stall that never landed would prove nothing; a statfs on it would be
  # the drive list waiting on a mount.
  local delayed statfs
  delayed=$(grep -c 'DELAYED\|INJECTED' "$trace")
  statfs=$(grep -c 'statfs(' "$trace")
  if [ $rc -ne 0 ] || [ "$delayed" -eq 0 ] || [ "$statfs" -ne 0 ] || ! grep -q '^\[  PASSED  \] 1 test' "$out"; then
    echo "FAIL $name (exit $rc, $delayed calls held or failed, $statfs statfs calls)"
    cat "$out"
    echo "-- trace:"; cat "$trace"
    failures=$((failures + 1))
  else
    echo "ok   $name ($delayed calls held or failed; strace done after $(((end - start) / 1000000)) ms; ${held[*]})"
    grep '^figure:' "$out"
  fi
}

row saved-folder 'StallTest.DISABLED_ASavedFolderThatHangs*' "$dir/parent/hangs" env TRAWL_STALLED_FOLDER="$dir/parent/hangs"
row opened-folder 'StallTest.DISABLED_AFolderTheUserOpens*' "$dir/parent/hangs" env TRAWL_STALLED_FOLDER="$dir/parent/hangs"
# The log's disk: every open of the log held, as the window's run ends.
mkdir -p "$dir/state"
row log 'StallTest.DISABLED_ALogThatHangs*' "$dir/state/trawlmrk.log" env TRAWL_STALLED_LOG="$dir/state/trawlmrk.log"

# A folder far beyond the 4 096 entries after which the window opens it; a
# read of glibc's 32 KiB gives about 1 000 of these names, so the 9th, held
# or failed, comes after the window has opened it and before its end. Each
# listing runs on a thread of its own, and strace counts the calls of each
# thread apart.
case $only in
  all | big-folder-*)
    mkdir "$dir/big"
    (cd "$dir/big" && touch n{10000..26383}.txt)
    ;;
esac
held=(-e "inject=getdents64:delay_exit=$delay_us:when=9")
row big-folder-stalls 'StallTest.DISABLED_ABigFolderThatStallsWhileRead*' "$dir/big" \
  env TRAWL_STALLED_BIG_FOLDER="$dir/big"
# A slow disk: five reads after the window has opened it held 0.4 s each,
# well within the window's patience, twice that in all.
held=(-e "inject=getdents64:delay_exit=400000:when=6..10")
row big-folder-slow 'StallTest.DISABLED_ABigFolderReadSlowly*' "$dir/big" env TRAWL_SLOW_BIG_FOLDER="$dir/big"
# The error a while after the window has gone on, not before it could.
held=(-e "inject=getdents64:error=EIO:delay_enter=300000:when=9")
row big-folder-fails 'StallTest.DISABLED_ABigFolderWhoseReadFails*' "$dir/big" env TRAWL_FAILING_BIG_FOLDER="$dir/big"
held=("${opens_held[@]}")

if [ "$only" = all ] || [ "$only" = mount ]; then
  # A folder of a disk bound under /mnt in a namespace of our own: a volume
  # as a user would mount it, seen by this process only. Not one of a tmpfs
  # (/tmp on Debian 13), which the drive list rightly leaves out: then one
  # beside the tests.
  volume=
  for base in "$dir" "$(dirname "$test_ui")"; do
    case $(stat -f -c %T "$base") in
      tmpfs | ramfs | overlayfs | squashfs) ;;
      *) volume=$base/trawl-stall-volume; break ;;
    esac
  done
  if ! unshare -m true 2>/dev/null; then
    echo "SKIP mount: no private mount namespace here (unshare -m needs root or user namespaces)"
    [ "$only" = mount ] && exit $skip
  elif [ -z "$volume" ]; then
    echo "SKIP mount: no folder on a disk here to mount as a volume (only tmpfs or overlay)"
    [ "$only" = mount ] && exit $skip
  else
    rm -rf "$volume" && mkdir -p "$volume"
    trap 'rm -rf "$dir" "$volume"' EXIT
    cat >"$dir/in-namespace.sh" <<'INNER'
set -e
mount --make-rprivate /
mount -t tmpfs trawl-test /mnt
mkdir /mnt/stalled
mount --bind "$1" /mnt/stalled
shift
exec "$@"
INNER
    row mount 'StallTest.DISABLED_AVolumeThatHangs*' /mnt/stalled \
      unshare -m bash "$dir/in-namespace.sh" "$volume" env TRAWL_STALLED_MOUNT=/mnt/stalled
  fi
fi

[ $ran -gt 0 ] || { echo "no such row: $only"; exit 2; }
[ $failures -eq 0 ]
