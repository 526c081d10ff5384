#!/usr/bin/env bash
# The wlroots protocol descriptions the Wayland part of the build generates
# code from (data control, layer shell, and for the tests a virtual keyboard
# and pointer). They come with Debian's own `wlroots` source package, fetched
# once and cached in ${XDG_CACHE_HOME:-~/.cache}/snipperhold/wlroots-protocols.
# SNIPPERHOLD_WLROOTS_PROTOCOLS, when set, names a folder that has them instead.
#   wlroots-protocols.sh find    prints the folder; status 1 when they are not there
#   wlroots-protocols.sh fetch   fetches them when they are not there (the set-up
#                                step: it may add Debian's source entries to APT,
#                                as root), then prints the folder
# Progress goes to stderr; stdout holds only the folder.
set -euo pipefail

mode=${1:-find}
case "$mode" in find|fetch) ;; *) echo "usage: $0 [find|fetch]" >&2; exit 2 ;; esac

wanted=(wlr-data-control-unstable-v1.xml wlr-layer-shell-unstable-v1.xml virtual-keyboard-unstable-v1.xml
        wlr-virtual-pointer-unstable-v1.xml)
say() { echo "wlroots-protocols: $*" >&2; }
has_all() { for f in "${wanted[@]}"; do [ -f "$1/$f" ] || return 1; done; }

if [ -n "${SNIPPERHOLD_WLROOTS_PROTOCOLS:-}" ]; then
  has_all "$SNIPPERHOLD_WLROOTS_PROTOCOLS" || { say "$SNIPPERHOLD_WLROOTS_PROTOCOLS lacks ${wanted[*]}"; exit 1; }
  echo "$SNIPPERHOLD_WLROOTS_PROTOCOLS"; exit 0
fi

cache=${XDG_CACHE_HOME:-$HOME/.cache}/snipperhold/wlroots-protocols
if has_all "$cache"; then echo "$cache"; exit 0; fi
if [ "$mode" = find ]; then
  say "not fetched yet: bash scripts/install-deps.sh fetches them"
  exit 1
fi

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"
  elif command -v sudo >/dev/null; then sudo "$@"
  else say "needs root for: $*"; exit 1
  fi
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
say "fetching Debian's wlroots source package"
# Debian's source packages: a deb-src entry beside the existing deb entry.
if ! apt-get source --download-only wlroots >/dev/null 2>&1; then
  sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
    | as_root tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
  as_root apt-get update -qq
  apt-get source --download-only wlroots >/dev/null
fi
orig=$(ls wlroots_*.orig.tar.* | head -n1)
mkdir src && tar -xf "$orig" -C src --strip-components=1 --wildcards '*/protocol/*.xml'
mkdir -p "$cache"
for f in "${wanted[@]}"; do cp "src/protocol/$f" "$cache/$f"; done
# Where the descriptions came from, for the record.
echo "From Debian's wlroots source package: $orig" > "$cache/SOURCE"
echo "$cache"
