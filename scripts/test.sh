#!/usr/bin/env bash
# Builds and runs every test, warnings being errors: the normal build (with the
# package test), an ASan+UBSan build, then the engine and window tests with TSan,
# and the Windows tree (cross-compiled, its suite under Wine). The sanitizer and
# Windows trees compile at a lower priority beside the normal tree and
# while the normal suite runs; each suite starts once its tree is built.
set -euo pipefail
set -m  # each background build in a process group of its own, ended with the script
cd "$(dirname "$0")/.."
scripts/deps.sh test windows
jobs=$(nproc)

configure() {  # name, build type, extra cmake args...
  local dir=build/$1 type=$2; shift 2
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$type" -DTRAWL_BUILD_TESTS=ON -DTRAWL_WERROR=ON "$@" >/dev/null
}

run_tests() {  # name, ctest arguments...
  local dir=build/$1; shift
  (cd "$dir" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$jobs" --timeout 300 "$@")
}

# A tree built in the background, its output in build/NAME.build.log.
build_behind() {  # name, build type, extra cmake args...
  local name=$1
  mkdir -p build
  (configure "$@" && nice -n 10 cmake --build "build/$name" --parallel "$jobs") >"build/$name.build.log" 2>&1 &
  behind[$name]=$!
}

wait_for() {  # name
  wait "${behind[$1]}" || { tail -n 60 "build/$1.build.log"; echo "test.sh: the $1 tree did not build" >&2; exit 1; }
}

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Calls made by libraries that are not built for ThreadSanitizer (Qt, GLib,
# Xlib); the file names only those libraries, never a frame of ours.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp"

declare -A behind
wineprefix=$PWD/build/windows/wineprefix
trap 'for pid in "${behind[@]}"; do kill -- "-$pid" 2>/dev/null || true; done
      scripts/wine-run.sh --stop "$wineprefix"' EXIT

# -O1, not -O0: the stacks stay readable and the long tables run several
# times faster.
sanitized=(Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g" "-DCMAKE_C_FLAGS_DEBUG=-O1 -g" -DTRAWL_BUILD_BENCH=OFF)
build_behind asan "${sanitized[@]}" -DTRAWL_SANITIZE=address,undefined
build_behind tsan "${sanitized[@]}" -DTRAWL_SANITIZE=thread
# Qt for Windows is built once per machine (minutes), then found in the cache.
mkdir -p build
( prefix=$(scripts/build-qt-windows.sh) &&
  cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DTRAWL_WINDOWS_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRAWL_BUILD_TESTS=ON -DTRAWL_WERROR=ON -DTRAWL_BUILD_BENCH=OFF >/dev/null &&
  nice -n 10 cmake --build build/windows --parallel "$jobs" ) >build/windows.build.log 2>&1 &
behind[windows]=$!
configure test RelWithDebInfo
cmake --build build/test --parallel "$jobs"

# What Orca speaks (label speech) comes last, once no tree compiles: beside
# the sanitizer builds its X server was seen not to answer in time.
run_tests test --label-exclude '^speech$'
# A failing row must be told from its name alone.
scripts/check-test-names.sh build/test
wait_for asan
run_tests asan --label-exclude '^speech$'
wait_for tsan
# Tests that start no thread (label <layer>-threadless) give TSan nothing to see;
# what a screen reader is told (<layer>-screenreader) needs D-Bus, which is not
# built for it. "sanitizer": TSan still reports a race and a mutex misuse of ours.
run_tests tsan --label-regex '^(search|ui|sanitizer)$'
wait_for windows
# One wineserver for the whole suite, started and warmed up before it:
# otherwise each program waits seconds for a server of its own.
scripts/wine-run.sh --server "$wineprefix"
run_tests windows
scripts/check-test-names.sh build/windows
scripts/wine-run.sh --stop "$wineprefix"
# The zip and the installer, installed and removed again under Wine.
packages=$(scripts/package-windows.sh)
tests/windows/installer_test.sh $(sed -n 2p <<<"$packages") $(sed -n 1p <<<"$packages") \
  "$(sed -n 's/^project(Trawlmark VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
# The two trees' checks side by side: each has a private X server and namespace.
run_tests test --label-regex '^speech$' &
behind[speech]=$!
run_tests asan --label-regex '^speech$'
wait "${behind[speech]}"
