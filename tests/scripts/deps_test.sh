#!/usr/bin/env bash
# scripts/deps.sh as a user sees it (one row per run): a user without root,
# and without sudo or with a sudo that wants a password, gets the exact
# install line, and no name carries a version. dpkg-query, id and sudo are
# stand-ins on PATH, so nothing is installed.
# Usage: deps_test.sh SOURCE_DIR ROW
set -euo pipefail
deps=$1/scripts/deps.sh row=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/trawl-deps-XXXXXX")
trap 'rm -rf "$work"' EXIT
bin=$work/bin
mkdir -p "$bin"
# The tools deps.sh may use, and no sudo among them.
for tool in bash grep sort cat printf env; do
  ln -s "$(command -v "$tool")" "$bin/$tool"
done
printf '#!/bin/sh\necho 1000\n' >"$bin/id"
# What dpkg-query says of every package: $TRAWL_DEPS_STATUS.
printf '#!/bin/sh\nprintf "%%s" "$TRAWL_DEPS_STATUS"\n' >"$bin/dpkg-query"
printf '#!/bin/sh\necho "apt-get must not run: $*" >&2; exit 99\n' >"$bin/apt-get"
chmod +x "$bin/id" "$bin/dpkg-query" "$bin/apt-get"

# A sudo that asks for a password: refused without a prompt (-n); otherwise
# it prompts, where a real one would wait for an answer.
sudo_wanting_a_password() {
  cat >"$bin/sudo" <<'EOF'
#!/bin/sh
echo "sudo $*" >>"$TRAWL_DEPS_SUDO_LOG"
[ "$1" = -n ] && { echo "sudo: a password is required" >&2; exit 1; }
echo "[sudo] password for user:" >&2
exit 1
EOF
  chmod +x "$bin/sudo"
}
export TRAWL_DEPS_SUDO_LOG=$work/sudo.log

run() {  # status-of-every-package, arguments...
  local status=$1; shift
  TRAWL_DEPS_STATUS=$status PATH=$bin "$bin/bash" "$deps" "$@" >"$work/out" 2>"$work/err" && code=0 || code=$?
}

case $row in
  no-root-no-sudo)
    run "deinstall ok config-files" test
    [ "$code" -eq 1 ] || fail "exit status $code, not 1: $(cat "$work/err")"
    line=$(grep '^  apt-get update && apt-get install -y --no-install-recommends ' "$work/err") ||
      fail "no install line: $(cat "$work/err")"
    for p in cmake qt6-base-dev fonts-liberation libgtest-dev lintian; do
      [[ " $line " == *" $p "* ]] || fail "the line lacks $p: $line"
    done
    ;;
  sudo-asks-for-a-password)
    sudo_wanting_a_password
    run "deinstall ok config-files" test
    [ "$code" -eq 1 ] || fail "exit status $code, not 1: $(cat "$work/err")"
    grep -q '^  apt-get update && apt-get install -y --no-install-recommends .*cmake' "$work/err" ||
      fail "no install line: $(cat "$work/err")"
    ! grep -v '^sudo -n ' "$work/sudo.log" || fail "sudo was asked without -n"
    ;;
  nothing-missing)
    run "install ok installed" build run test bench fuzz
    [ "$code" -eq 0 ] && [ ! -s "$work/out" ] && [ ! -s "$work/err" ] ||
      fail "status $code; $(cat "$work/out" "$work/err")"
    ;;
  unknown-group)
    run "install ok installed" tests
    [ "$code" -eq 2 ] && grep -q "no group 'tests'" "$work/err" || fail "status $code; $(cat "$work/err")"
    ;;
  unversioned-names)
    # The next Debian release drops names like libclang-rt-14-dev.
    run "deinstall ok config-files" build run test bench fuzz
    line=$(grep 'apt-get install' "$work/err") || fail "no install line: $(cat "$work/err")"
    for p in ${line#*--no-install-recommends }; do
      [[ $p =~ -[0-9]+(\.[0-9]+)*(-dev)?$ ]] && fail "versioned package name: $p"
    done
    ;;
  *) fail "no row $row" ;;
esac
echo "PASS $row"
