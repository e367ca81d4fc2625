#!/usr/bin/env bash
# Builds and runs every test: the normal build, then an ASan+UBSan build of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
jobs=$(nproc)

run_suite() {  # name, build type, extra cmake args...
  local dir=build/$1 type=$2; shift 2
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$type" -DTRAWL_BUILD_TESTS=ON "$@" >/dev/null
  cmake --build "$dir" --parallel "$jobs"
  (cd "$dir" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$jobs" --timeout 300)
}

run_suite test RelWithDebInfo
run_suite asan Debug -DTRAWL_SANITIZE=address,undefined
