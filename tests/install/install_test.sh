#!/usr/bin/env bash
# `cmake --install` into a staging folder (DESTDIR): every file lands under
# the standard prefixes, the desktop entry and the metadata validate, and the
# installed program starts from there and shows its main window.
# Usage: install_test.sh BUILD_DIR CMAKE
set -euo pipefail
build=$1 cmake=$2
skip=77
fail() { echo "FAIL: $*" >&2; exit 1; }

for tool in desktop-file-validate appstreamcli xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/deps.sh test)"; exit $skip; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/trawl-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
stage=$work/stage
DESTDIR=$stage "$cmake" --install "$build" --prefix /usr >"$work/install.log" || { cat "$work/install.log"; fail "install"; }

app=org.marlowfen.Trawlmark
for f in bin/trawlmark share/applications/$app.desktop share/metainfo/$app.metainfo.xml \
         share/icons/hicolor/scalable/apps/$app.svg share/icons/hicolor/32x32/apps/$app.png \
         share/man/man1/trawlmark.1.gz share/doc/trawlmark/copyright share/doc/trawlmark/changelog.gz \
         share/kio/servicemenus/$app.desktop share/nemo/actions/$app.nemo_action \
         share/nemo/actions/$app.background.nemo_action; do
  [ -f "$stage/usr/$f" ] || fail "missing /usr/$f"
done
[ -x "$stage/usr/bin/trawlmark" ] || fail "the program is not executable"
[ -z "$(find "$stage" -type f ! -path "$stage/usr/*")" ] || fail "files outside the prefix: $(find "$stage" -type f ! -path "$stage/usr/*")"

desktop-file-validate "$stage/usr/share/applications/$app.desktop" || fail "desktop entry"
desktop-file-validate "$stage/usr/share/kio/servicemenus/$app.desktop" || fail "Dolphin service menu"
# A folder is handed over, but the program never offers to be what opens folders.
grep -qx "Exec=trawlmark %f" "$stage/usr/share/applications/$app.desktop" || fail "the desktop entry passes no folder"
grep -q "^MimeType=" "$stage/usr/share/applications/$app.desktop" && fail "the desktop entry declares MIME types"
grep -qx "Name=Search Text Files Here" "$stage/usr/share/kio/servicemenus/$app.desktop" || fail "service menu's name"
# Nemo has no validator: its actions' keys, as Nemo reads them. One is for a
# selected folder, the other for the background of the open one.
check_nemo_action() {
  local nemo=$stage/usr/share/nemo/actions/$1 line
  [ "$(head -n 1 "$nemo")" = "[Nemo Action]" ] || fail "$1's group: $(head -n 1 "$nemo")"
  shift
  for line in "Name=Search Text Files Here" "Dependencies=trawlmark;" "$@"; do
    grep -qxF "$line" "$nemo" || fail "the Nemo action lacks $line"
  done
  [ "$(grep -c '^Exec=' "$nemo")" = 1 ] || fail "the Nemo action has more than one Exec line"
}
check_nemo_action $app.nemo_action "Exec=trawlmark %F" "Selection=s" "Extensions=dir;"
check_nemo_action $app.background.nemo_action "Exec=trawlmark %P" "Selection=none" "Extensions=any;"
appstreamcli validate --no-net "$stage/usr/share/metainfo/$app.metainfo.xml" || fail "metadata"
# The desktop's names in every language the program speaks.
metainfo=$stage/usr/share/metainfo/$app.metainfo.xml
for language in cs de es fr it ja nl pl pt_BR ru tr zh_CN; do
  for key in GenericName Comment Keywords; do
    grep -q "^$key\[$language\]=." "$stage/usr/share/applications/$app.desktop" ||
      fail "the desktop entry has no $key in $language"
  done
  grep -q "^Name\[$language\]=." "$stage/usr/share/kio/servicemenus/$app.desktop" ||
    fail "the service menu's action has no name in $language"
  for nemo in "$stage/usr/share/nemo/actions/$app.nemo_action" "$stage/usr/share/nemo/actions/$app.background.nemo_action"; do
    grep -q "^Name\[$language\]=." "$nemo" || fail "the Nemo action $nemo has no name in $language"
    grep -q "^Comment\[$language\]=." "$nemo" || fail "the Nemo action $nemo has no comment in $language"
  done
  grep -q "<summary xml:lang=\"$language\">" "$metainfo" || fail "the metadata has no summary in $language"
  [ "$(grep -c "<p xml:lang=\"$language\">" "$metainfo")" -eq 2 ] ||
    fail "the metadata's description is not in $language, both paragraphs"
done
grep -qx "Icon=$app" "$stage/usr/share/applications/$app.desktop" || fail "desktop entry names another icon"
file_id=$(grep -o "<launchable type=\"desktop-id\">[^<]*" "$stage/usr/share/metainfo/$app.metainfo.xml" | sed 's/.*>//')
[ "$file_id" = "$app.desktop" ] || fail "metadata launches $file_id"

# The installed program, started from the stage with a home of its own.
bash "$(dirname "$(realpath "$0")")/../support/shows_window.sh" "$stage/usr/bin/trawlmark" ||
  fail "the installed program did not show its main window"
echo "installed and started from $stage"
