#!/usr/bin/env bash
# Runs a command on a private X server with Qt's X11 platform and no window
# manager; skipped when Xvfb is not installed.
set -euo pipefail
command -v xvfb-run >/dev/null || { echo "SKIP: xvfb-run is not installed (scripts/deps.sh test)"; exit 77; }
export QT_QPA_PLATFORM=xcb
# For sanitizer builds: what the system's libraries leak is not ours.
export LSAN_OPTIONS="suppressions=$(dirname "$(realpath "$0")")/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
source "$(dirname "$(realpath "$0")")/lib.sh"
run_on_xvfb "$@"
