#!/usr/bin/env bash
# Makes the Debian package from a release build: build/package/trawlmark_<version>_<arch>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
cmake -S . -B build/package -DCMAKE_BUILD_TYPE=Release -DTRAWL_BUILD_TESTS=OFF -DTRAWL_BUILD_BENCH=OFF >/dev/null
cmake --build build/package --parallel "$(nproc)"
(cd build/package && cpack -G DEB >/dev/null)
ls build/package/trawlmark_*.deb
