#!/usr/bin/env bash
# Runs a Windows program under Wine, in a Wine prefix of the build's own
# (WINEPREFIX, default build-windows/wineprefix beside this script's project),
# never the user's ~/.wine. The prefix is made on first use and holds what Qt
# needs there: Wine passes no QT_* variable from the Unix environment, so
# QT_FORCE_STDERR_LOGGING (QtTest output on stderr instead of
# OutputDebugString) and QT_QPA_FONTDIR (fonts for the offscreen platform)
# are set in the prefix's registry.
# Usage: windows-wine.sh PROGRAM.exe [ARGUMENTS...]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
export WINEPREFIX=${WINEPREFIX:-$here/../build-windows/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer dialogs while the prefix is made.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export WINEARCH=win64

wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
[ -x "$wine" ] || { echo "windows-wine: Wine is not installed (wine64)" >&2; exit 1; }

font_dir=$(fc-match -f '%{file}' 'IPAGothic' 2>/dev/null | xargs -r dirname)
[ -d "${font_dir:-}" ] || font_dir=/usr/share/fonts/truetype

mkdir -p "$WINEPREFIX"
WINEPREFIX=$(cd "$WINEPREFIX" && pwd)
# Tests may run in parallel: one of them makes the prefix, the others wait.
(
  flock 9
  if [ ! -f "$WINEPREFIX/.snipperhold-ready" ]; then
    DISPLAY= "$wine" wineboot -i >/dev/null 2>&1 || true
    DISPLAY= "$wine" reg add 'HKCU\Environment' /v QT_FORCE_STDERR_LOGGING /d 1 /f >/dev/null 2>&1
    DISPLAY= "$wine" reg add 'HKCU\Environment' /v QT_QPA_FONTDIR /d "Z:${font_dir//\//\\}" /f >/dev/null 2>&1
    "$wineserver" -w
    touch "$WINEPREFIX/.snipperhold-ready"
  fi
) 9>"$WINEPREFIX/.lock"

exec "$wine" "$@"
