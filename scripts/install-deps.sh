#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Snipperhold need.
# A machine that has them all does no network work. Usage: install-deps.sh [run|test|windows]
set -euo pipefail

# Wayland desktops: the client library, the protocol descriptions and
# wayland-scanner, xkbcommon (the tests' virtual keyboard); the wlroots
# protocol descriptions come from Debian's source package, fetched at the end
# (scripts/wlroots-protocols.sh). The tests run the program on sway and on
# KWin (with KWin's fake-input protocol and weston-terminal).
build_pkgs=(cmake g++ make qt6-base-dev libxi-dev libxtst-dev libxfixes-dev libx11-dev
            pkg-config libwayland-dev wayland-protocols libxkbcommon-dev)
run_pkgs=(fonts-ipafont-gothic qt6-translations-l10n)
test_pkgs=(xvfb xclip xdotool trayer openbox xfce4-panel xfce4-terminal dbus-x11 fonts-ipafont-gothic qt6-translations-l10n fcitx5 fcitx5-mozc fcitx5-frontend-qt6
           imagemagick x11-utils
           libbenchmark-dev libgtest-dev clang libclang-rt-14-dev
           dpkg-dev lintian desktop-file-utils appstream librsvg2-bin dex
           sway xwayland foot wl-clipboard grim
           kwin-wayland plasma-wayland-protocols weston)
# The Windows cross build: mingw-w64, Debian's Qt for its host tools (moc, rcc,
# uic), Qt's Japanese translation, Wine for the tests, NSIS for the installer,
# and the X tools of the tests under Wine, with Wine's own fonts (Tahoma, MS
# Sans Serif, ...: without them Wine draws its own dialogs and window titles
# with whatever font is near, often without the glyphs), and the locale
# sources from which the tests make a Japanese locale for Wine (the installer
# in Japanese).
windows_pkgs=(cmake make xz-utils qt6-base-dev qt6-translations-l10n g++-mingw-w64-x86-64-posix
              wine64 nsis unzip xvfb xdotool xclip fonts-ipafont-gothic fonts-wine imagemagick locales)

case "${1:-test}" in
  run)  wanted=("${build_pkgs[@]}" "${run_pkgs[@]}") ;;
  test) wanted=("${build_pkgs[@]}" "${test_pkgs[@]}") ;;
  windows) wanted=("${build_pkgs[@]}" "${windows_pkgs[@]}") ;;
  *) echo "usage: $0 [run|test|windows]" >&2; exit 2 ;;
esac

# The Linux build's wlroots protocol descriptions, once the packages are in.
fetch_protocols() {
  [ "$1" = windows ] && return 0
  bash "$(dirname "$0")/wlroots-protocols.sh" fetch >/dev/null
}

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  fetch_protocols "${1:-test}"
  exit 0
fi

cmd="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them with:  sudo sh -c '$cmd'" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fetch_protocols "${1:-test}"
