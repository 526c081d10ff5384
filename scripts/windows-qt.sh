#!/usr/bin/env bash
# Prints the folder of a Qt 6.4.2 built for Windows x86-64 with mingw-w64, the Qt
# that the Windows cross build links against. In order:
#   1. SNIPPERHOLD_WINDOWS_QT, when set: an unpacked Qt folder, or its .tar.xz archive
#      (unpacked once into the cache below);
#   2. the per-user cache, ${XDG_CACHE_HOME:-~/.cache}/snipperhold/windows-qt;
#   3. otherwise Qt is built from Debian's own qt6-base source package (the same
#      version as qt6-base-dev, whose moc, rcc and uic the cross build uses) and
#      cached: about 30-40 minutes on 2 cores, once.
# Progress goes to stderr; stdout holds only the folder.
set -euo pipefail

qt_name=qt6.4.2-mingw-w64
cache=${XDG_CACHE_HOME:-$HOME/.cache}/snipperhold/windows-qt
here=$(cd "$(dirname "$0")" && pwd)

is_qt() { [ -f "$1/lib/cmake/Qt6/Qt6Config.cmake" ] && [ -f "$1/bin/Qt6Core.dll" ]; }
say() { echo "windows-qt: $*" >&2; }

# Unpacks archive $1 into the cache unless the copy there came from the same file.
unpack() {
  local archive stamp
  archive=$(readlink -f "$1")
  stamp="$archive $(stat -c '%s %Y' "$archive")"
  if is_qt "$cache/$qt_name" && [ "$(cat "$cache/$qt_name.source" 2>/dev/null)" = "$stamp" ]; then
    echo "$cache/$qt_name"; return
  fi
  say "unpacking $archive into $cache"
  mkdir -p "$cache"
  local tmp; tmp=$(mktemp -d "$cache/.unpack.XXXXXX")
  tar -xJf "$archive" -C "$tmp"
  local top; top=$(find "$tmp" -mindepth 1 -maxdepth 1 -type d | head -n1)
  is_qt "$top" || { rm -rf "$tmp"; say "$archive holds no Qt for Windows"; exit 1; }
  rm -rf "${cache:?}/$qt_name"
  mv "$top" "$cache/$qt_name"
  rm -rf "$tmp"
  echo "$stamp" > "$cache/$qt_name.source"
  echo "$cache/$qt_name"
}

if [ -n "${SNIPPERHOLD_WINDOWS_QT:-}" ]; then
  if [ -d "$SNIPPERHOLD_WINDOWS_QT" ]; then
    is_qt "$SNIPPERHOLD_WINDOWS_QT" || { say "$SNIPPERHOLD_WINDOWS_QT is no Qt for Windows"; exit 1; }
    readlink -f "$SNIPPERHOLD_WINDOWS_QT"
  elif [ -f "$SNIPPERHOLD_WINDOWS_QT" ]; then
    unpack "$SNIPPERHOLD_WINDOWS_QT"
  else
    say "SNIPPERHOLD_WINDOWS_QT=$SNIPPERHOLD_WINDOWS_QT does not exist"; exit 1
  fi
  exit 0
fi

if is_qt "$cache/$qt_name"; then
  echo "$cache/$qt_name"; exit 0
fi

say "no Qt for Windows in $cache: building it from Debian's qt6-base source (about 30-40 minutes on 2 cores)"
work=$(mktemp -d "${TMPDIR:-/tmp}/snipperhold-qt-build.XXXXXX")
bash "$here/windows-qt-build.sh" "$work" >&2
unpack "$work/$qt_name.tar.xz"
rm -rf "$work"
