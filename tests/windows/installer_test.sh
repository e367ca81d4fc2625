#!/usr/bin/env bash
# The Windows installer under Wine, in a prefix of its own: a silent install,
# the installed program's --version with nothing but its own DLLs, the
# Start-menu shortcut, the folder verb and the uninstall entry; then a silent
# uninstall that leaves nothing but the user's settings and log. The portable
# zip's program answers --version as well, and shows its window
# (zip_window.sh).
# Usage: installer_test.sh SETUP.EXE ZIP VERSION
set -euo pipefail
setup=$(realpath "$1") zip=$(realpath "$2") version=$3
here=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/trawl-installer-XXXXXX")
export WINEPREFIX=$work/prefix
wineserver=/usr/lib/wine/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)
trap '"$wineserver" -k 2>/dev/null || true; rm -rf "$work"' EXIT
wine() { DISPLAY= "$here/scripts/wine-run.sh" "$WINEPREFIX" -- "$@"; }
# Until every program of the prefix has ended: an NSIS uninstaller goes on from a copy of itself.
settle() { "$wineserver" -w; }
has_key() { wine reg query "$1" >/dev/null 2>&1; }

wine "$setup" /S
settle
user_dir=$WINEPREFIX/drive_c/users/${USER:-$(id -un)}
app=$user_dir/AppData/Local/Programs/Trawlmark
menu=$user_dir/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs
[ -f "$app/trawlmark.exe" ] || fail "no trawlmark.exe in $app: $(ls -R "$user_dir/AppData" 2>&1 | head -20)"
said=$(wine "$app/trawlmark.exe" --version | tr -d '\r')
[ "$said" = "Trawlmark $version" ] || fail "the installed program says '$said', not 'Trawlmark $version'"
[ -f "$app/qt.conf" ] && [ -f "$app/translations/qtbase_de.qm" ] || fail "no Qt translations beside the program"
[ -f "$menu/Trawlmark.lnk" ] || fail "no Start-menu shortcut in $menu"
verb='HKCU\Software\Classes\Directory\shell\Trawlmark'
wine reg query "$verb" | grep -q 'Search Text Files Here' || fail "no folder verb: $(wine reg query "$verb" 2>&1)"
wine reg query "$verb\\command" | tr -d '\r' | grep -qF 'Trawlmark\trawlmark.exe" "%1"' ||
  fail "the folder verb's command: $(wine reg query "$verb\\command" 2>&1)"
uninstall='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Trawlmark'
wine reg query "$uninstall" /v UninstallString | grep -q 'uninstall.exe' || fail "no uninstall entry"

# What the program keeps of the user's: its settings and its log.
wine reg add 'HKCU\Software\Marlowfen\Trawlmark' /v Path /d 'C:\' /f >/dev/null
mkdir -p "$user_dir/AppData/Local/Marlowfen"
echo "an earlier report" >"$user_dir/AppData/Local/Marlowfen/trawlmrk.log"

wine "$app/uninstall.exe" /S
settle
[ ! -e "$app" ] || fail "left behind: $(ls -R "$app")"
[ ! -e "$menu/Trawlmark.lnk" ] || fail "the shortcut is left"
! has_key "$verb" || fail "the folder verb is left"
! has_key "$uninstall" || fail "the uninstall entry is left"
has_key 'HKCU\Software\Marlowfen\Trawlmark' || fail "the user's settings went too"
[ -f "$user_dir/AppData/Local/Marlowfen/trawlmrk.log" ] || fail "the user's log went too"

# The portable zip runs where it is unpacked.
unzip -q "$zip" -d "$work/portable"
said=$(wine "$work/portable/Trawlmark/trawlmark.exe" --version | tr -d '\r')
[ "$said" = "Trawlmark $version" ] || fail "the portable program says '$said'"
settle
status=0
"$here/tests/windows/zip_window.sh" "$work/portable/Trawlmark/trawlmark.exe" || status=$?
[ $status = 0 ] || [ $status = 77 ] || fail "the zip's window (status $status)"
echo "installer: installed, ran, uninstalled; the zip's program runs"
