#!/usr/bin/env bash
# Builds Trawlmark (release) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DTRAWL_BUILD_TESTS=OFF >/dev/null
cmake --build build/release --parallel "$(nproc)" --target trawlmark
exec build/release/src/ui/trawlmark "$@"
