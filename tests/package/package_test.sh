#!/usr/bin/env bash
# The Debian package: "make" builds it from a release build of its own (a
# fixture that runs beside the other tests); "check" runs lintian on it,
# unpacks it into a stage and checks from there what the package holds and
# that the program it holds runs.
# Usage: package_test.sh make|check SOURCE_DIR BUILD_DIR CMAKE CPACK VERSION
set -euo pipefail
step=$1 source_dir=$2 build=$3 cmake=$4 cpack=$5 version=$6
here=$(dirname "$(realpath "$0")")
skip=77
fail() { echo "FAIL: $*" >&2; exit 1; }

for tool in lintian dpkg-deb dpkg-shlibdeps readelf xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/deps.sh test)"; exit $skip; }
done

deb=$build/trawlmark_${version}_$(dpkg --print-architecture).deb
if [ "$step" = make ]; then
  "$cmake" -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DTRAWL_BUILD_TESTS=OFF -DTRAWL_BUILD_BENCH=OFF -DTRAWL_WERROR=ON >"$build.configure.log" 2>&1 ||
    { cat "$build.configure.log"; fail "configure"; }
  "$cmake" --build "$build" --parallel "$(nproc)" >"$build.build.log" 2>&1 || { cat "$build.build.log"; fail "build"; }
  rm -f "$deb"
  (cd "$build" && "$cpack" -G DEB) >"$build.cpack.log" 2>&1 || { cat "$build.cpack.log"; fail "cpack"; }
  [ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$build"/*.deb 2>/dev/null)"
  echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"
  exit 0
fi
[ -f "$deb" ] || fail "no $(basename "$deb"): the make step did not run or failed"

echo "== lintian"
lintian --info --display-info "$deb" >"$build.lintian.log" 2>&1 && status=0 || status=$?
cat "$build.lintian.log"
grep -E '^[EW]: ' "$build.lintian.log" && fail "lintian reports errors or warnings"
[ "$status" -eq 0 ] || fail "lintian ended with status $status"

echo "== control"
dpkg-deb -f "$deb" Package Version Section Depends Recommends Suggests
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
[ "$(dpkg-deb -f "$deb" Section)" = utils ] || fail "section $(dpkg-deb -f "$deb" Section)"
depends=$(dpkg-deb -f "$deb" Depends)
for need in libc6 libqt6widgets6 qt6-qpa-plugins fonts-liberation; do
  [[ ", $depends," == *", $need"[\ ,]* ]] || fail "Depends lacks $need: $depends"
done
# Qt's own translations, for the edit menu and the file dialog in the program's language.
[ "$(dpkg-deb -f "$deb" Recommends)" = qt6-translations-l10n ] ||
  fail "Recommends is '$(dpkg-deb -f "$deb" Recommends)', not qt6-translations-l10n"

work=$(mktemp -d "${TMPDIR:-/tmp}/trawl-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
stage=$work/stage
dpkg-deb -x "$deb" "$stage"
outside=$(cd "$stage" && find . ! -type d ! -path './usr/*')
[ -z "$outside" ] || fail "files outside /usr: $outside"

app=org.marlowfen.Trawlmark
doc=usr/share/doc/trawlmark
for f in usr/bin/trawlmark usr/share/applications/$app.desktop usr/share/metainfo/$app.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/$app.svg usr/share/icons/hicolor/32x32/apps/$app.png \
         usr/share/man/man1/trawlmark.1.gz $doc/copyright $doc/changelog.gz $doc/NEWS.gz \
         usr/share/kio/servicemenus/$app.desktop usr/share/nemo/actions/$app.nemo_action \
         usr/share/nemo/actions/$app.background.nemo_action; do
  [ -f "$stage/$f" ] || fail "the package lacks /$f"
done
readelf -S "$stage/usr/bin/trawlmark" | grep -q '\.symtab' && fail "the program is not stripped"

# Every place that names the version has the one from CMake.
grep -qF "<release version=\"$version\"" "$stage/usr/share/metainfo/$app.metainfo.xml" ||
  fail "the metadata's release is not $version"
[ "$(zcat "$stage/$doc/changelog.gz" | head -n 1)" = "trawlmark ($version) unstable; urgency=medium" ] ||
  fail "the changelog begins: $(zcat "$stage/$doc/changelog.gz" | head -n 1)"
# The metadata also lists the earlier releases.
released=$(grep -o "<release version=\"$version\" date=\"[^\"]*\"" "$stage/usr/share/metainfo/$app.metainfo.xml" |
  sed 's/.*date="//; s/"$//')
[ "$(zcat "$stage/$doc/NEWS.gz" | head -n 1)" = "Trawlmark $version ($released)" ] ||
  fail "NEWS begins: $(zcat "$stage/$doc/NEWS.gz" | head -n 1), not with $version of $released"
grep -qF "\"Trawlmark $version\"" <(zcat "$stage/usr/share/man/man1/trawlmark.1.gz") ||
  fail "the manual page names another version"

echo "== the staged program"
program=$stage/usr/bin/trawlmark
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --version) || fail "--version failed"
echo "$out"
[ "$out" = "Trawlmark $version" ] || fail "--version prints $out"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --help >"$work/help" || fail "--help failed"
grep -q -- "--version" "$work/help" || fail "--help prints: $(cat "$work/help")"
bash "$here/../support/shows_window.sh" "$program" || fail "the staged program did not show its main window"
echo "PASS"
