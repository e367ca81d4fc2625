#!/usr/bin/env bash
# Builds Qt (Core, Gui, Widgets, Test; the windows platform plugin, the Windows styles and
# UI Automation) and GoogleTest for x86_64-w64-mingw32 from Debian's own sources, once per
# machine, into ${XDG_CACHE_HOME:-~/.cache}/trawlmark/. Prints that prefix on stdout; the
# Windows tree takes it as -DTRAWL_WINDOWS_PREFIX=... beside cmake/mingw-w64.cmake.
# Usage: scripts/build-qt-windows.sh [--print]   (--print: the prefix only, built or not)
# TRAWL_QT_JOBS sets the build's parallelism (8).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
toolchain=$here/cmake/mingw-w64.cmake
jobs=${TRAWL_QT_JOBS:-8}
compiler=x86_64-w64-mingw32-g++-posix

# The Windows build of the same Qt release as the host's, whose moc, rcc and uic it uses.
host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
source_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)  # differs after a binary-only upload
upstream=${host_version%%+*}
upstream=${upstream%%-*}
qt_options=(-release -shared -opensource -confirm-license -nomake examples -nomake tests
  -no-opengl -no-dbus -no-icu -no-freetype -qt-harfbuzz -qt-zlib -qt-libpng -qt-pcre -no-libjpeg
  -no-feature-sql -no-feature-network -no-feature-printsupport -no-feature-xml -no-feature-concurrent
  -no-feature-vulkan -no-feature-zstd -no-feature-androiddeployqt
  # Debian's source has no wintab.
  -no-feature-tabletevent)
# Fonts come from GDI (DirectWrite 3 off). Qt 6.4 builds without Direct2D, which then needs
# DirectWrite 3 off, or qwindows.dll fails to link; Qt 6.8's font code compiles only with Direct2D.
case $upstream in
  6.[0-7].*) qt_options+=(-no-feature-direct2d -no-feature-directwrite3) ;;
  *) qt_options+=(-no-feature-directwrite3) ;;
esac
# The compiler's own settings in cmake/mingw-w64.cmake are those of this key's compiler line.
key=$( { echo "$host_version"; printf '%s\n' "${qt_options[@]}"; "$compiler" --version | head -1; } |
       sha256sum | cut -c1-12)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/trawlmark
prefix=$cache/windows-qt-$upstream-$key
if [ "${1:-}" = --print ]; then echo "$prefix"; exit 0; fi
[ -f "$prefix/complete" ] && { echo "$prefix"; exit 0; }

mkdir -p "$cache"
exec 9>"$cache/windows-qt.lock"
flock 9  # a second caller waits for the first build instead of starting its own
[ -f "$prefix/complete" ] && { echo "$prefix"; exit 0; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"
  elif sudo -n true 2>/dev/null; then sudo -n "$@"
  else echo "build-qt-windows.sh: needs root (or sudo without a password) to run: $*" >&2; exit 1
  fi
}

# apt-get source needs a deb-src line for the archive the binary packages come from.
src_list=/etc/apt/sources.list.d/trawlmark-deb-src.sources
if ! apt-cache showsrc qt6-base 2>/dev/null | grep -q '^Package: qt6-base'; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | as_root tee "$src_list" >/dev/null
  else
    grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      as_root tee "${src_list%.sources}.list" >/dev/null
  fi
  as_root apt-get update -qq
fi

work=$prefix.build
rm -rf "$work" "$prefix"
mkdir -p "$work"
trap 'echo "build-qt-windows.sh: failed; the build is kept in $work" >&2' ERR
cd "$work"
echo "build-qt-windows.sh: building Qt $host_version for Windows into $prefix ($jobs jobs)" >&2
apt-get source -qq --download-only "qt6-base=$source_version" >&2
dpkg-source -x --no-check qt6-base_*.dsc qtbase >/dev/null

# Debian's hardening flags name ELF-only linker options that MinGW's linker refuses.
unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS
mkdir qtbase-build
(cd qtbase-build && ../qtbase/configure -prefix "$prefix/qt" "${qt_options[@]}" -- -G Ninja \
   -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_CROSSCOMPILING_EMULATOR=/bin/false) >&2
cmake --build qtbase-build --parallel "$jobs" >&2
cmake --install qtbase-build >/dev/null
# The texts the licences of Qt and its bundled parts require beside the DLLs.
mkdir -p "$prefix/qt/licenses"
cp qtbase/LICENSES/*.txt "$prefix/qt/licenses/"

# GoogleTest from Debian's source too: libgtest-dev's copy, else the source package.
gtest_src=/usr/src/googletest
if [ ! -f "$gtest_src/CMakeLists.txt" ]; then
  apt-get source -qq googletest >&2
  gtest_src=$(find "$work" -maxdepth 1 -type d -name 'googletest-*' | head -1)
fi
cmake -S "$gtest_src" -B gtest-build -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CROSSCOMPILING_EMULATOR=/bin/false -DCMAKE_INSTALL_PREFIX="$prefix/googletest" -DBUILD_SHARED_LIBS=OFF \
  -DBUILD_GMOCK=ON -Dgtest_disable_pthreads=ON >&2
cmake --build gtest-build --parallel "$jobs" >&2
cmake --install gtest-build >/dev/null

cd /
rm -rf "$work"
touch "$prefix/complete"
echo "$prefix"
