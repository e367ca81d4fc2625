#!/usr/bin/env bash
# Runs a command on a private X server with a session bus and the AT-SPI
# bus, Qt's accessibility bridge on: Qt sends accessibility events only
# while a bridge is active. Skipped when those are missing.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/lib.sh"
if [ "${TRAWL_E2E_INSIDE:-}" != 1 ]; then
  need_atspi_desktop
  TRAWL_E2E_INSIDE=1 run_on_xvfb dbus-run-session -- bash "$0" "$@"
  exit
fi
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
"$launcher" --launch-immediately >/dev/null 2>&1 &
bus=$!
trap 'kill "$bus" 2>/dev/null || true' EXIT
wait_for "the accessibility bus" sh -c 'dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress | grep -q unix'
"$@"
