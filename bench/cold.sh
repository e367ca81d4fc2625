#!/usr/bin/env bash
# The engine against ripgrep on an empty page cache: each run starts after
# `sync; echo 3 > /proc/sys/vm/drop_caches`, the two tools in turns
# (load/paired.py --cold). Needs root; without it every case says it is
# skipped and why. Dropping the cache disturbs whatever else the machine runs.
#   bench/cold.sh TOOL CORPUS_DIR [PAIRS]     (PAIRS: 12 unless given)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tool=$1 corpus=$2 pairs=${3:-12}
paired=(python3 "$here/load/paired.py" --cold)
rg_cmd="rg -a -i -l -F --max-depth 1 -g '*.txt' --no-ignore"
cd "$corpus"
"${paired[@]}" -n "$pairs" "cold many/, absent" "$tool many Thistlewaite" "$rg_cmd Thistlewaite many"
for workers in 32 64; do
  "${paired[@]}" -n "$pairs" "cold many/, absent, --workers $workers" \
    "$tool --workers $workers many Thistlewaite" "$rg_cmd Thistlewaite many"
done
"${paired[@]}" -n "$pairs" "cold many/, Ravenscroft" "$tool many Ravenscroft" "$rg_cmd Ravenscroft many"
"${paired[@]}" -n "$pairs" "cold many/, absent, one worker" \
  "$tool --workers 1 many Thistlewaite" "$rg_cmd -j1 Thistlewaite many"
"${paired[@]}" -n "$pairs" "cold tiny/, thistle" "$tool tiny thistle" "$rg_cmd thistle tiny"
"${paired[@]}" -n "$pairs" "cold big/, absent" "$tool big Thistlewaite" "$rg_cmd Thistlewaite big"

# A search started from a program that is running has its libraries in
# memory: the same folders cold, both programs loaded again after each drop.
empty=$(mktemp -d)
trap 'rmdir "$empty"' EXIT
loaded=(--after-drop "sh -c '$tool $empty x; rg x $empty'")
"${paired[@]}" "${loaded[@]}" -n "$pairs" "cold folder, loaded programs: many/, absent" \
  "$tool many Thistlewaite" "$rg_cmd Thistlewaite many"
"${paired[@]}" "${loaded[@]}" -n "$pairs" "cold folder, loaded programs: many/, Ravenscroft" \
  "$tool many Ravenscroft" "$rg_cmd Ravenscroft many"
"${paired[@]}" "${loaded[@]}" -n "$pairs" "cold folder, loaded programs: tiny/" "$tool tiny thistle" "$rg_cmd thistle tiny"
