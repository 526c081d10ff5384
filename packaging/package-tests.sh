#!/usr/bin/env bash
# Checks of the installation and of the Debian package, run by CTest (see
# packaging.cmake, which sets BUILD_DIR, PACKAGING_DIR, TEST_ROOT, APP_ID,
# VERSION and ICON_SIZES). Usage: package-tests.sh CHECK
#
#   icons          the PNGs kept in packaging/icons are the SVG's rendering
#   install-files  `cmake --install` into a scratch prefix: the files, their
#                  places, desktop-file-validate, appstreamcli validate
#   autostart      the autostart entry under an XDG autostart runner (dex):
#                  off after installing, on when copied, off again when removed
#                  or hidden, ignored once the program is gone
#   deb            cpack -G DEB: contents, control fields, stripped binary
#   lintian        lintian on the package: no error
#   installed-run  the package unpacked into a scratch root; its program runs
#                  on a private X server with a tray and captures a change
set -euo pipefail
# shellcheck source=scripts/private-x.sh
. "$(dirname "${BASH_SOURCE[0]}")/../scripts/private-x.sh"

: "${BUILD_DIR:?}" "${PACKAGING_DIR:?}" "${TEST_ROOT:?}" "${APP_ID:?}" "${VERSION:?}" "${ICON_SIZES:?}"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
need() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/install-deps.sh test)" >&2; exit 1; }
  done
}
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}
# A clean folder of this check's own.
fresh_dir() {
  local dir="$TEST_ROOT/$1"
  rm -rf "$dir"
  mkdir -p "$dir"
  echo "$dir"
}
# The value of KEY in the [Desktop Entry] group of a desktop file.
desktop_value() {
  awk -v key="$2" '
    /^\[/ { group = $0; next }
    group == "[Desktop Entry]" && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }
  ' "$1"
}
# Width and height of a PNG, read from its header.
png_size() {
  local w h
  w=$(od -An -tu1 -j16 -N4 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }')
  h=$(od -An -tu1 -j20 -N4 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }')
  echo "${w}x${h}"
}
is_png() { [ "$(od -An -c -j1 -N3 "$1" | tr -d ' ')" = "PNG" ]; }

# Installs the build into a scratch prefix; prints the prefix.
scratch_install() {
  local prefix
  prefix="$(fresh_dir "$1")/prefix"
  cmake --install "$BUILD_DIR" --prefix "$prefix" >"$TEST_ROOT/$1/install.log" 2>&1 \
    || { cat "$TEST_ROOT/$1/install.log" >&2; echo "FAIL: cmake --install" >&2; exit 1; }
  echo "$prefix"
}

deb_dir() { echo "$TEST_ROOT/deb"; }
the_deb() {
  local debs
  debs=("$(deb_dir)"/snipperhold_"${VERSION}"_*.deb)
  [ -f "${debs[0]}" ] || { echo "FAIL: no package in $(deb_dir) (packaging_deb makes it)" >&2; exit 1; }
  echo "${debs[0]}"
}

# ---- icons -----------------------------------------------------------------

check_icons() {
  need rsvg-convert compare
  local dir size kept fresh diff
  dir=$(fresh_dir icons)
  bash "$PACKAGING_DIR/render-icons.sh" "$dir"
  for size in $ICON_SIZES; do
    kept="$PACKAGING_DIR/icons/snipperhold-$size.png"
    fresh="$dir/snipperhold-$size.png"
    if [ ! -f "$kept" ]; then
      fail "packaging/icons/snipperhold-$size.png is missing (run packaging/render-icons.sh)"
      continue
    fi
    [ "$(png_size "$kept")" = "${size}x${size}" ] || fail "snipperhold-$size.png is $(png_size "$kept")"
    # Pixels that differ by more than a tenth: none, or the PNGs were not
    # rendered from the SVG as it is now.
    diff=$(compare -metric AE -fuzz 10% "$kept" "$fresh" null: 2>&1 || true)
    if [ "$diff" = "0" ]; then
      pass "snipperhold-$size.png matches the SVG"
    else
      fail "snipperhold-$size.png differs from the SVG's rendering in $diff pixels (run packaging/render-icons.sh)"
    fi
  done
  finish
}

# ---- files installed by cmake --install --------------------------------------

# Checks the files under a prefix: shared by install-files and the package.
check_installed_tree() {
  local prefix="$1" desktop metainfo autostart size png
  [ -x "$prefix/bin/snipperhold" ] && pass "bin/snipperhold" || fail "bin/snipperhold is missing or not executable"

  desktop="$prefix/share/applications/$APP_ID.desktop"
  if [ -f "$desktop" ]; then
    [ "$(desktop_value "$desktop" Type)" = "Application" ] || fail "desktop entry: Type"
    [ "$(desktop_value "$desktop" Name)" = "Snipperhold" ] || fail "desktop entry: Name is not Snipperhold"
    [ -n "$(desktop_value "$desktop" Comment)" ] || fail "desktop entry: no English comment"
    desktop_value "$desktop" 'Comment[ja]' | LC_ALL=C.UTF-8 grep -qP '[\x{3040}-\x{30ff}\x{4e00}-\x{9fff}]' \
      || fail "desktop entry: no Japanese comment"
    [ "$(desktop_value "$desktop" Icon)" = "$APP_ID" ] || fail "desktop entry: Icon is not $APP_ID"
    [ "$(desktop_value "$desktop" Exec)" = "snipperhold" ] || fail "desktop entry: Exec"
    [ "$(desktop_value "$desktop" StartupNotify)" = "false" ] || fail "desktop entry: StartupNotify is not false"
    case ";$(desktop_value "$desktop" Categories)" in *";Utility;"*) ;; *) fail "desktop entry: not in category Utility" ;; esac
    pass "desktop entry fields"
  else
    fail "share/applications/$APP_ID.desktop is missing"
  fi

  # The icon that the desktop entry names, in every size, of that size.
  [ -f "$prefix/share/icons/hicolor/scalable/apps/$APP_ID.svg" ] \
    && grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/$APP_ID.svg" \
    && pass "scalable icon" || fail "share/icons/hicolor/scalable/apps/$APP_ID.svg is missing"
  for size in $ICON_SIZES; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/$APP_ID.png"
    if [ ! -f "$png" ]; then
      fail "icon ${size}x${size} is missing"
    elif ! is_png "$png" || [ "$(png_size "$png")" != "${size}x${size}" ]; then
      fail "icon in ${size}x${size} is not a ${size}x${size} PNG"
    fi
  done
  pass "PNG icons checked: $ICON_SIZES"

  metainfo="$prefix/share/metainfo/$APP_ID.metainfo.xml"
  if [ -f "$metainfo" ]; then
    grep -q "<id>$APP_ID</id>" "$metainfo" || fail "metainfo: id is not $APP_ID"
    grep -q "<launchable type=\"desktop-id\">$APP_ID.desktop</launchable>" "$metainfo" \
      || fail "metainfo: launchable is not the installed desktop entry"
    grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "metainfo: licence"
    grep -q '<description>' "$metainfo" || fail "metainfo: description"
    [ "$(grep -c '<caption>' "$metainfo")" -ge 1 ] || fail "metainfo: no screenshot caption"
    [ "$(grep -c '<caption>' "$metainfo")" = "$(grep -c '<screenshot[ >]' "$metainfo")" ] \
      || fail "metainfo: a screenshot without a caption"
    grep -q "<release version=\"$VERSION\"" "$metainfo" || fail "metainfo: no release $VERSION"
    pass "metainfo fields"
  else
    fail "share/metainfo/$APP_ID.metainfo.xml is missing"
  fi

  autostart="$prefix/share/snipperhold/autostart/$APP_ID.desktop"
  [ -f "$autostart" ] && pass "autostart entry offered" || fail "share/snipperhold/autostart/$APP_ID.desktop is missing"
  [ ! -e "$prefix/etc/xdg/autostart" ] || fail "an autostart entry for every user is installed"

  [ -f "$prefix/share/man/man1/snipperhold.1.gz" ] && gzip -t "$prefix/share/man/man1/snipperhold.1.gz" \
    && pass "manual page" || fail "share/man/man1/snipperhold.1.gz is missing or broken"
  # It tells where the kept history goes and which setting keeps it.
  for word in history.txt KeepHistory 履歴を終了後も保持する '\-\-help' '\-\-version'; do
    zcat "$prefix/share/man/man1/snipperhold.1.gz" 2>/dev/null | grep -qF -- "$word" \
      || fail "the manual page does not mention $word"
  done
  [ -f "$prefix/share/doc/snipperhold/copyright" ] && pass "copyright" || fail "share/doc/snipperhold/copyright is missing"
}

check_install_files() {
  need cmake desktop-file-validate appstreamcli
  local prefix out entry
  # As `make run` leaves the build: the program built, the files made by
  # the packaging target not. The install makes them.
  rm -f "$BUILD_DIR/packaging/snipperhold.1.gz" "$BUILD_DIR/packaging/changelog.gz"
  prefix=$(scratch_install install-files)
  check_installed_tree "$prefix"

  for entry in "$prefix/share/applications/$APP_ID.desktop" "$prefix/share/snipperhold/autostart/$APP_ID.desktop"; do
    [ -f "$entry" ] || continue
    if out=$(desktop-file-validate "$entry" 2>&1) && [ -z "$out" ]; then
      pass "desktop-file-validate ${entry#"$prefix"/}"
    else
      fail "desktop-file-validate ${entry#"$prefix"/}: $out"
    fi
  done
  if [ -f "$prefix/share/metainfo/$APP_ID.metainfo.xml" ]; then
    if out=$(appstreamcli validate --no-net "$prefix/share/metainfo/$APP_ID.metainfo.xml" 2>&1); then
      echo "$out"
      pass "appstreamcli validate"
    else
      fail "appstreamcli validate: $out"
    fi
  fi
  finish
}

# ---- autostart ---------------------------------------------------------------

check_autostart() {
  need cmake dex
  local prefix dir home runs entry
  prefix=$(scratch_install autostart)
  dir="$TEST_ROOT/autostart"
  home="$dir/home"
  mkdir -p "$home" "$dir/xdg"
  entry="$prefix/share/snipperhold/autostart/$APP_ID.desktop"
  [ -f "$entry" ] || { fail "no autostart entry installed"; finish; }

  # What a session starts at log-in, as an XDG autostart runner sees it: the
  # user's ~/.config/autostart over the system folders (here an empty one);
  # the installed program is the only one on PATH.
  autostarted() {
    env -i HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CONFIG_DIRS="$dir/xdg" \
      PATH="$prefix/bin" /usr/bin/dex --autostart --dry-run 2>&1
  }
  starts_program() { autostarted | grep -x 'Executing command: snipperhold' >/dev/null; }

  runs=$(autostarted)
  starts_program && fail "the program starts at log-in right after installing: $runs" \
    || pass "off after installing"

  # On, as the README says.
  mkdir -p "$home/.config/autostart"
  cp "$entry" "$home/.config/autostart/"
  starts_program && pass "on once copied to ~/.config/autostart" \
    || fail "not started from ~/.config/autostart: $(autostarted)"

  # Off, the way a desktop's session settings turn an entry off.
  echo "Hidden=true" >>"$home/.config/autostart/$APP_ID.desktop"
  starts_program && fail "still started with Hidden=true" || pass "off with Hidden=true"
  cp "$entry" "$home/.config/autostart/"

  # Off, as the README says.
  rm "$home/.config/autostart/$APP_ID.desktop"
  starts_program && fail "still started after removing the copy" || pass "off once removed"

  # A copy left behind after the program is removed starts nothing.
  cp "$entry" "$home/.config/autostart/"
  rm "$prefix/bin/snipperhold"
  starts_program && fail "an entry is run although the program is gone" || pass "ignored without the program"
  finish
}

# ---- the Debian package ------------------------------------------------------

check_deb() {
  need cpack dpkg-deb dpkg-shlibdeps readelf objdump ldconfig
  local dir deb contents path field depends size
  dir=$(fresh_dir deb)
  if ! cpack -G DEB --config "$BUILD_DIR/CPackConfig.cmake" -B "$dir" >"$dir/cpack.log" 2>&1; then
    cat "$dir/cpack.log" >&2
    fail "cpack -G DEB"
    finish
  fi
  deb=$(the_deb)
  pass "built $(basename "$deb")"

  contents=$(dpkg-deb --contents "$deb")
  for path in ./usr/bin/snipperhold \
              "./usr/share/applications/$APP_ID.desktop" \
              "./usr/share/metainfo/$APP_ID.metainfo.xml" \
              "./usr/share/icons/hicolor/scalable/apps/$APP_ID.svg" \
              "./usr/share/snipperhold/autostart/$APP_ID.desktop" \
              ./usr/share/man/man1/snipperhold.1.gz \
              ./usr/share/doc/snipperhold/copyright \
              ./usr/share/doc/snipperhold/changelog.gz; do
    grep -q " $path\$" <<<"$contents" || fail "package lacks $path"
  done
  for size in $ICON_SIZES; do
    grep -q " ./usr/share/icons/hicolor/${size}x${size}/apps/$APP_ID.png\$" <<<"$contents" \
      || fail "package lacks the ${size}x${size} icon"
  done
  if grep -v ' root/root ' <<<"$contents" | grep . >/dev/null; then
    fail "files not owned by root: $(grep -v ' root/root ' <<<"$contents")"
  fi
  grep -q ' ./etc/' <<<"$contents" && fail "package installs into /etc"
  pass "package contents"

  [ "$(dpkg-deb --field "$deb" Package)" = "snipperhold" ] || fail "Package field"
  [ "$(dpkg-deb --field "$deb" Version)" = "$VERSION" ] || fail "Version field"
  [ "$(dpkg-deb --field "$deb" Section)" = "utils" ] || fail "Section field"
  [ -n "$(dpkg-deb --field "$deb" Maintainer)" ] || fail "no Maintainer"
  [ "$(dpkg-deb --field "$deb" Description | sed -n 2p)" != "" ] || fail "no long description"
  # Computed from the binary: the package of every library it links.
  depends=$(dpkg-deb --field "$deb" Depends)
  echo "Depends: $depends"
  mkdir -p "$dir/unpacked"
  dpkg-deb -x "$deb" "$dir/unpacked"
  local soname lib owner count=0
  for soname in $(objdump -p "$dir/unpacked/usr/bin/snipperhold" | awk '$1 == "NEEDED" { print $2 }'); do
    # awk reads to the end: leaving early would kill ldconfig with SIGPIPE,
    # which pipefail turns into a silent exit.
    lib=$(ldconfig -p | awk -v so="$soname" '$1 == so && lib == "" { lib = $NF } END { print lib }')
    [ -n "$lib" ] || { fail "$soname is not on this machine"; continue; }
    owner=$(dpkg -S "$(readlink -f "$lib")" 2>/dev/null | head -n1 | cut -d: -f1) || true
    [ -n "$owner" ] || owner=$(dpkg -S "$lib" 2>/dev/null | head -n1 | cut -d: -f1) || true
    [ -n "$owner" ] || { fail "no package owns $lib"; continue; }
    sed 's/, */\n/g' <<<"$depends" | awk '{ print $1 }' | grep -xF "$owner" >/dev/null \
      || fail "Depends lacks $owner (for $soname)"
    count=$((count + 1))
  done
  [ "$count" -ge 3 ] || fail "only $count linked libraries found"
  # Qt's own texts in Japanese come from a file the program loads, not a library.
  sed 's/, */\n/g' <<<"$depends" | awk '{ print $1 }' | grep -xF qt6-translations-l10n >/dev/null \
    || fail "Depends lacks qt6-translations-l10n (Qt's Japanese texts)"
  # The desktop's own tray serves: no tray host is forced.
  grep -qiE 'trayer|tray|appindicator' <<<"$depends$(dpkg-deb --field "$deb" Pre-Depends)" \
    && fail "a tray host is a dependency"
  pass "control fields"

  # The binary as packaged: stripped of its debugging sections.
  if readelf -S "$dir/unpacked/usr/bin/snipperhold" | grep -E '\.debug_|\.symtab' >/dev/null; then
    fail "the packaged binary is not stripped"
  else
    pass "stripped binary"
  fi
  size=$(stat -c %s "$dir/unpacked/usr/bin/snipperhold")
  [ "$size" -lt "$(stat -c %s "$BUILD_DIR/snipperhold")" ] || fail "packaged binary not smaller than the built one"
  finish
}

check_lintian() {
  need lintian
  local deb out status=0
  deb=$(the_deb)
  out=$(lintian --tag-display-limit 0 --fail-on none "$deb" 2>&1) || status=$?
  echo "$out"
  [ "$status" -eq 0 ] || fail "lintian ended with status $status"
  if grep -q '^E: ' <<<"$out"; then
    fail "lintian reports errors"
  else
    pass "lintian: no error ($(grep -c '^W: ' <<<"$out" || true) warnings)"
  fi
  finish
}

# ---- the installed program on a private X server -----------------------------

# What installed-run starts, ended when the script ends, however it ends
# (global: the EXIT trap runs after the check's function has returned).
xvfb_pid="" tray_pid="" app_pid="" clip_pid=""
end_started_processes() {
  local pid
  for pid in "$clip_pid" "$app_pid" "$tray_pid" "$xvfb_pid"; do
    [ -n "$pid" ] || continue
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}

check_installed_run() {
  need dpkg-deb Xvfb trayer xclip xdpyinfo xwininfo
  local deb dir root display="" tray_up log text line
  trap end_started_processes EXIT
  trap "exit 143" TERM INT HUP
  deb=$(the_deb)
  dir=$(fresh_dir installed-run)
  root="$dir/root"
  dpkg-deb -x "$deb" "$root"
  [ -x "$root/usr/bin/snipperhold" ] || { fail "no usr/bin/snipperhold in the package"; finish; }

  private_x_server "$dir/xvfb.log" && display=$DISPLAY
  xvfb_pid=$private_x_pid
  [ -n "$display" ] || { fail "no private X server could be started"; finish; }
  export DISPLAY="$display" QT_QPA_PLATFORM=xcb LANG=C.UTF-8
  unset WAYLAND_DISPLAY XDG_SESSION_TYPE
  echo "private X server on $display"

  private_x_tray "$dir/trayer.log" && tray_up=yes || tray_up=
  tray_pid=$private_tray_pid
  [ -n "$tray_up" ] || { fail "the tray host did not come up"; finish; }

  # The program as installed, in a folder of its own (its settings file is
  # read from the current folder), logging each capture.
  log="$dir/snipperhold.log"
  mkdir -p "$dir/cwd"
  (cd "$dir/cwd" && exec env QT_LOGGING_RULES="snipperhold.capture.debug=true;snipperhold.shell.debug=true" \
     "$root/usr/bin/snipperhold" 2>"$log") &
  app_pid=$!
  logged() { grep -q "$1" "$log"; }
  program_ready() { logged "first tick" || ! kill -0 "$app_pid" 2>/dev/null; }
  private_x_until 20 program_ready
  if ! logged "first tick"; then
    cat "$log" >&2
    fail "the installed program did not start"
    finish
  fi
  [ "$(readlink "/proc/$app_pid/exe")" = "$root/usr/bin/snipperhold" ] \
    || fail "the running program is not the packaged one: $(readlink "/proc/$app_pid/exe")"
  pass "the installed program runs in the tray's session"

  # Another application copies a text; the program records it.
  text="installed-run $$ $RANDOM コピー"
  printf '%s' "$text" >"$dir/copied.txt"
  xclip -quiet -selection clipboard -in "$dir/copied.txt" >/dev/null 2>&1 &
  clip_pid=$!
  private_x_until 20 logged captured || true
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended: $(cat "$log")"
  line=$(grep -m1 captured "$log" || true)
  if [ -z "$line" ]; then
    cat "$log" >&2
    fail "no capture after the clipboard changed"
  else
    echo "$line"
    local chars
    chars=$(printf '%s' "$text" | iconv -f UTF-8 -t UTF-16LE | wc -c)
    grep -q "captured $((chars / 2)) characters" <<<"$line" \
      || fail "the capture does not hold the copied text's $((chars / 2)) characters"
    pass "captured the clipboard change"
  fi
  finish
}

case "${1:-}" in
  icons) check_icons ;;
  install-files) check_install_files ;;
  autostart) check_autostart ;;
  deb) check_deb ;;
  lintian) check_lintian ;;
  installed-run) check_installed_run ;;
  *) echo "usage: $0 icons|install-files|autostart|deb|lintian|installed-run" >&2; exit 2 ;;
esac
