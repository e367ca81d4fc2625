#!/usr/bin/env bash
# Builds and runs every test, warnings being errors: the normal build (with the
# package test), an ASan+UBSan build, then the engine and window tests with TSan.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
jobs=$(nproc)

run_suite() {  # name, build type, ctest label regex ("" for all), extra cmake args...
  local dir=build/$1 type=$2 labels=$3; shift 3
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$type" -DTRAWL_BUILD_TESTS=ON -DTRAWL_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" --parallel "$jobs"
  (cd "$dir" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$jobs" --timeout 300 \
     ${labels:+--label-regex "$labels"})
}

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Qt's own locks are futexes that ThreadSanitizer cannot see; the file names them.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp"

run_suite test RelWithDebInfo ""
# A failing row must be told from its name alone.
scripts/check-test-names.sh build/test
run_suite asan Debug "" -DTRAWL_SANITIZE=address,undefined -DTRAWL_BUILD_BENCH=OFF
run_suite tsan Debug "^(search|ui)$" -DTRAWL_SANITIZE=thread -DTRAWL_BUILD_BENCH=OFF
