#!/usr/bin/env bash
# Builds Qt 6.4.2 (qtbase: Core, Gui, Widgets, Network, Test; no OpenGL, no SQL)
# for Windows x86-64 with mingw-w64, from Debian 12's own qt6-base source
# package, and packs it as WORKDIR/qt6.4.2-mingw-w64.tar.xz. The host tools
# (moc, rcc, uic) are Debian's Qt 6.4.2. About 30-40 minutes on 2 cores.
# Called by windows-qt.sh when no Qt for Windows is at hand.
# Usage: windows-qt-build.sh WORKDIR
set -euo pipefail
W=$(readlink -f "${1:?usage: $0 WORKDIR}")
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$W" && cd "$W"

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"
  elif command -v sudo >/dev/null; then sudo "$@"
  else echo "windows-qt-build: needs root for: $*" >&2; exit 1
  fi
}

need=(g++-mingw-w64-x86-64-posix qt6-base-dev qt6-base-dev-tools cmake ninja-build dpkg-dev xz-utils)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Debian's source packages: a deb-src entry beside the existing deb entry.
if ! apt-get source --download-only qt6-base >/dev/null 2>&1; then
  sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
    | as_root tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
  as_root apt-get update -qq
  apt-get source --download-only qt6-base >/dev/null
fi
rm -rf qtbase-everywhere-src-6.4.2 && tar xf qt6-base_6.4.2+dfsg.orig.tar.xz
S=$W/qtbase-everywhere-src-6.4.2

# Debian's source leaves out the Wintab header (its licence): the Windows
# platform plugins are built without graphics-tablet support.
P=$S/src/plugins/platforms
sed -i 's/QT_CONFIG(tabletevent)/0 \/\* no Wintab header in this source \*\//' \
  $P/windows/qwindowspointerhandler.h $P/windows/qwindowspointerhandler.cpp $P/windows/qwindowscontext.cpp
sed -i 's/CONDITION QT_FEATURE_tabletevent/CONDITION FALSE/' $P/windows/CMakeLists.txt $P/direct2d/CMakeLists.txt
# Qt 6.4 reads dynamic-GL state even when OpenGL is off.
sed -i 's/^#if QT_CONFIG(dynamicgl)$/#if QT_CONFIG(dynamicgl) \&\& QT_CONFIG(opengl)/' $P/windows/qwindowswindow.cpp

OUT=$W/qt6.4.2-mingw-w64
rm -rf build "$OUT"
# The project's own toolchain file; Qt is not in CMAKE_PREFIX_PATH yet.
cmake -G Ninja -S "$S" -B build -DCMAKE_TOOLCHAIN_FILE="$here/../cmake/mingw-w64.cmake" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_INSTALL_PREFIX="$OUT" -DCMAKE_BUILD_TYPE=Release \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
  -DFEATURE_sql=OFF -DFEATURE_printsupport=OFF -DFEATURE_opengl=OFF -DFEATURE_dbus=OFF \
  -DFEATURE_openssl=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_vulkan=OFF \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
  -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF -DFEATURE_system_freetype=OFF \
  -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_icu=OFF -DFEATURE_glib=OFF \
  -DFEATURE_brotli=OFF -DFEATURE_zstd=OFF >configure.log
cmake --build build --parallel "$(nproc)" >build.log
cmake --install build >install.log
find "$OUT" -name '*.dll' -exec x86_64-w64-mingw32-strip --strip-unneeded {} \;
tar -C "$W" -cJf "$W/qt6.4.2-mingw-w64.tar.xz" qt6.4.2-mingw-w64
echo "$W/qt6.4.2-mingw-w64.tar.xz"
