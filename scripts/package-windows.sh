#!/usr/bin/env bash
# Makes the Windows release: a portable zip (the program, the Qt and MinGW
# runtime DLLs, the windows platform and style plugins, all stripped, with the
# licence texts) and a per-user installer made with NSIS, both in
# build/windows-release/: trawlmark-VERSION-windows-x64.zip and
# trawlmark-VERSION-windows-x64-setup.exe. Prints their paths.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh windows >&2
prefix=$(scripts/build-qt-windows.sh)
build=build/windows-release
triple=x86_64-w64-mingw32
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DTRAWL_WINDOWS_PREFIX="$prefix" \
  -DCMAKE_BUILD_TYPE=Release -DTRAWL_BUILD_TESTS=OFF -DTRAWL_BUILD_BENCH=OFF -DTRAWL_WERROR=ON >/dev/null
cmake --build "$build" --parallel "${TRAWL_JOBS:-6}" >&2
version=$(sed -n 's/^project(Trawlmark VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=trawlmark-$version-windows-x64

stage=$build/stage/Trawlmark
rm -rf "$build/stage"
mkdir -p "$stage/platforms" "$stage/styles" "$stage/licences"
cp "$build/src/ui/trawlmark.exe" "$stage/"
# Qt's own translations and the qt.conf that finds them beside the program (src/ui/CMakeLists.txt).
cp -r "$build/src/ui/qt.conf" "$build/src/ui/translations" "$stage/"
cp "$prefix"/qt/bin/Qt6{Core,Gui,Widgets}.dll "$stage/"
cp "$prefix/qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
# The Windows style: qwindowsvistastyle.dll to Qt 6.6, qmodernwindowsstyle.dll from Qt 6.7 on.
cp "$prefix"/qt/plugins/styles/*.dll "$stage/styles/"
# MinGW's runtime: the C++ library, the unwinder, the stack protector and the threads.
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libssp-0.dll; do
  cp "$("$triple-g++-posix" -print-file-name=$dll)" "$stage/"
done
cp "/usr/$triple/lib/libwinpthread-1.dll" "$stage/"
find "$stage" -name '*.[de][lx][le]' -exec "$triple-strip" --strip-unneeded {} +

# Every DLL a shipped file needs is shipped or is the system's own.
missing=$(for f in "$stage"/*.exe "$stage"/*.dll "$stage"/*/*.dll; do
            "$triple-objdump" -p "$f" | sed -n 's/^\tDLL Name: //p'
          done | sort -u | while read -r dll; do
            [ -e "$stage/$dll" ] && continue
            case ${dll,,} in
              kernel32.dll|user32.dll|gdi32.dll|shell32.dll|ole32.dll|oleaut32.dll|advapi32.dll|msvcrt.dll|comdlg32.dll|\
              imm32.dll|winmm.dll|ws2_32.dll|uxtheme.dll|dwmapi.dll|d3d11.dll|dxgi.dll|version.dll|netapi32.dll|\
              userenv.dll|shlwapi.dll|shcore.dll|uiautomationcore.dll|setupapi.dll|wtsapi32.dll|mpr.dll|authz.dll|comctl32.dll|\
              api-ms-win-*|dwrite.dll|d2d1.dll|d3d9.dll|d3d12.dll|dcomp.dll|opengl32.dll) ;;
              *) echo "$dll" ;;
            esac
          done)
[ -z "$missing" ] || { echo "package-windows.sh: not shipped: $missing" >&2; exit 1; }

# The licence texts: the program's, Qt's LGPL (with the GPL it builds on), and MinGW's runtime.
[ -d "$prefix/qt/licenses" ] ||
  { echo "package-windows.sh: $prefix has no licence texts; remove it and run scripts/build-qt-windows.sh" >&2; exit 1; }
cp LICENSE "$stage/licences/Trawlmark.txt"
cp "$prefix/qt/licenses/LGPL-3.0-only.txt" "$prefix/qt/licenses/GPL-3.0-only.txt" "$stage/licences/"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licences/GCC-runtime.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$stage/licences/MinGW-w64.txt"
printf 'Trawlmark %s for 64-bit Windows.\r\nQt %s (LGPL-3.0, licences\\LGPL-3.0-only.txt) is used as shared DLLs; its source\r\nis Debian'"'"'s qt6-base package of that version.\r\n' \
  "$version" "$(dpkg-query -W -f='${Version}' qt6-base-dev)" >"$stage/licences/README.txt"

printf 'Its translations (translations\\*.qm) are Debian'"'"'s qt6-translations-l10n %s.\r\n' \
  "$(dpkg-query -W -f='${Version}' qt6-translations-l10n)" >>"$stage/licences/README.txt"
rm -f "$build/$name.zip" "$build/$name-setup.exe"
(cd "$build/stage" && zip -qr9 "../$name.zip" Trawlmark)
makensis -V2 -DVERSION="$version" -DSTAGE="$(realpath "$stage")" -DOUTFILE="$(realpath "$build")/$name-setup.exe" \
  packaging/windows/trawlmark.nsi >&2
realpath "$build/$name.zip" "$build/$name-setup.exe"
