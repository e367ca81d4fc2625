#!/usr/bin/env bash
# Fails, listing them, when a CTest name cannot tell a failing row from the
# others: a parameter printed as "GetParam() = ..." or as raw bytes, a byte
# that is not printable ASCII, or a row known only by its number.
# Usage: scripts/check-test-names.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: check-test-names.sh BUILD_DIR}
[ -f "$build/CTestTestfile.cmake" ] || { echo "check-test-names.sh: no tests in $build" >&2; exit 2; }

names=$(cd "$build" && ctest -N | sed -nE 's/^ *Test +#[0-9]+: //p')
[ -n "$names" ] || { echo "check-test-names.sh: ctest lists no tests in $build" >&2; exit 2; }
bad=$(LC_ALL=C grep -E 'GetParam\(\) =|[0-9]+-byte object <|[^ -~]|/[0-9]+$' <<<"$names" || true)
if [ -n "$bad" ]; then
  echo "Test names that do not say which row failed ($(wc -l <<<"$bad") of $(wc -l <<<"$names")):" >&2
  echo "$bad" >&2
  exit 1
fi
echo "$(wc -l <<<"$names") test names, each one readable"
