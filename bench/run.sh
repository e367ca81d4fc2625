#!/usr/bin/env bash
# Builds a release build, makes the benchmark folders once, and measures the
# engine against ripgrep and the read-and-memchr ceiling on the same warm
# folders, then the folder of 100 000 tiny files ($corpus/tiny) against
# ripgrep and the ways of opening a file, the budget cases with the two
# tools in turns, and the same cases on an empty page cache (cold.sh, as
# root only). Figures go to standard output.
#   bench/run.sh [CORPUS_DIR]      (default: ./corpus, made when missing)
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
corpus=${1:-$top/corpus}
shared=$top/../shared/bench
scripts/deps.sh bench

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DTRAWL_BUILD_TESTS=OFF >/dev/null
cmake --build build/release --parallel "$(nproc)" --target trawlmark-bench trawl-microbench
tool=$top/build/release/bench/trawlmark-bench

[ -f "$corpus/manifest.json" ] || python3 "$shared/make_corpus.py" "$corpus"
python3 "$top/bench/load/many_files.py" --make "$corpus/tiny"
readscan=$top/build/release/bench/readscan
cc -O2 -pthread -o "$readscan" "$shared/readscan.c"
openways=$top/build/release/bench/openways
cc -O2 -pthread -o "$openways" "$top/bench/load/openways.c"

# --no-ignore: a corpus inside this checkout is in .gitignore.
rg_cmd="rg -a -i -l -F --max-depth 1 -g '*.txt' --no-ignore"
cd "$corpus"
for folder in many big; do
  for needle in Thistlewaite Ravenscroft; do
    echo "== $folder, $needle"
    hyperfine -N -i -w 3 -r 10 --style none --export-markdown "$corpus/.table.md" \
      "$tool $folder $needle" \
      "$rg_cmd $needle $folder" \
      "$tool --workers 1 $folder $needle" \
      "$rg_cmd -j1 $needle $folder" \
      "$readscan -t $(nproc) $folder" \
      "$readscan -t 1 $folder" >/dev/null
    cat "$corpus/.table.md"
  done
done

accented="'Éloïse Šárka-Haÿ'"
echo "== many, $accented"
hyperfine -N -i -w 3 -r 15 --style none --export-markdown "$corpus/.table.md" \
  "$tool many $accented" \
  "$rg_cmd $accented many" \
  "$tool --workers 1 many $accented" \
  "$rg_cmd -j1 $accented many" >/dev/null
cat "$corpus/.table.md"

echo "== tiny, thistle (100 000 files of two lines, every 97th holds it)"
hyperfine -N -w 3 -r 15 --style none --export-markdown "$corpus/.table.md" \
  "$tool tiny thistle" \
  "$rg_cmd thistle tiny" \
  "$tool --workers 1 tiny thistle" \
  "$rg_cmd -j1 thistle tiny" >/dev/null
cat "$corpus/.table.md"

# The budget cases once more, the two tools in turns: on a machine whose
# speed drifts, one after the other they can see different machines.
echo "== in turns (bench/load/paired.py)"
paired=$top/bench/load/paired.py
python3 "$paired" -n 40 "tiny, default threads" "$tool tiny thistle" "$rg_cmd thistle tiny"
python3 "$paired" -n 16 "tiny, one worker" "$tool --workers 1 tiny thistle" "$rg_cmd -j1 thistle tiny"
python3 "$paired" -n 60 "many, present" "$tool many Ravenscroft" "$rg_cmd Ravenscroft many"
python3 "$paired" -n 60 "many, accented" "$tool many $accented" "$rg_cmd $accented many"

echo "== cold page cache, in turns (bench/cold.sh)"
"$top/bench/cold.sh" "$tool" "$corpus"

echo "== tiny, ways of opening (open, fstat, read, close a file each)"
ways=()
for threads in "$(nproc)" 1; do
  for way in stat path openat; do ways+=("$openways -t $threads $way tiny"); done
done
ways+=("$openways -t $(nproc) -u path tiny")  # a descriptor table per thread
hyperfine -N -w 3 -r 15 --style none --export-markdown "$corpus/.table.md" "${ways[@]}" >/dev/null
cat "$corpus/.table.md"

echo "== tiny, system calls of one worker"
strace -c -f -o "$corpus/.strace" "$tool" --workers 1 tiny thistle >/dev/null
head -n 9 "$corpus/.strace"

echo "== peak memory on big/"
/usr/bin/time -f "%M KiB" "$tool" big Thistlewaite 2>&1 >/dev/null | tail -n 1

echo "== Stop in the middle of a 512 MiB file (one worker)"
"$tool" --workers 1 --stop-after-ms 60 big Thistlewaite 2>&1 >/dev/null

echo "== the reports agree with manifest.json"
python3 "$top/bench/check_manifest.py" "$tool" "$corpus"

echo "== matcher alone"
"$top/build/release/bench/trawl-microbench" --benchmark_min_time=0.5
