#!/usr/bin/env bash
# 検索 from the popup with a real input method: fcitx5 with mozc on a private
# X server. Romaji typed at a hand's pace is only a conversion in progress
# (the list stays as it was), Space converts, and the Return that commits
# the conversion chooses nothing: the list then follows the committed text,
# and a second Return chooses the one entry found, older than the tenth.
# Usage: input-method-search.sh SNIPPERHOLD_BINARY
set -euo pipefail
program=$(realpath "$1")
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
for tool in Xvfb trayer xdotool xclip xdpyinfo xwininfo fcitx5 fcitx5-remote dbus-run-session dbus-send unshare; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/install-deps.sh test)" >&2; exit 1; }
done
[ -x /usr/lib/mozc/mozc_server ] || { echo "FAIL: mozc is not installed (scripts/install-deps.sh test)" >&2; exit 1; }

# shellcheck source=scripts/private-x.sh
. "$here/../../scripts/private-x.sh"
private_x_work
chmod 777 "$work"

private_x_server "$work/xvfb.log" || { echo "FAIL: no private X server could be started" >&2; exit 1; }
pids+=("$private_x_pid")
private_x_tray "$work/trayer.log" || { pids+=("$private_tray_pid"); echo "FAIL: the tray host did not come up" >&2; exit 1; }
pids+=("$private_tray_pid")

# mozc's server refuses to run as root: the input-method session runs as an
# ordinary user of a user namespace, on a D-Bus session bus of its own.
cat > "$work/session.sh" <<'INNER'
set -euo pipefail
work=$1 program=$2
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_CONFIG_HOME/fcitx5/conf" "$XDG_CONFIG_HOME/snipperhold" "$XDG_RUNTIME_DIR" "$work/cwd"
chmod 700 "$XDG_RUNTIME_DIR"
cat > "$XDG_CONFIG_HOME/fcitx5/profile" <<'PROFILE'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=mozc

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=mozc
Layout=

[GroupOrder]
0=Default
PROFILE
printf 'InitialMode=Hiragana\n' > "$XDG_CONFIG_HOME/fcitx5/conf/mozc.conf"
# One input method for every window, as most users have it.
printf '[Behavior]\nShareInputState=All\n' > "$XDG_CONFIG_HOME/fcitx5/config"
printf 'Minimize=false\r\n' > "$XDG_CONFIG_HOME/snipperhold/Snipperhold.ini"

started=()
finish() {
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  pkill -u "$(id -u)" -x mozc_server 2>/dev/null || true
  wait 2>/dev/null || true
}
trap finish EXIT
fail() {
  echo "FAIL: $*" >&2
  echo "--- fcitx5: state $(fcitx5-remote 2>&1), input method $(fcitx5-remote -n 2>&1)" >&2
  echo "--- fcitx5's input contexts:" >&2
  dbus-send --session --print-reply --dest=org.fcitx.Fcitx5 /controller org.fcitx.Fcitx.Controller1.DebugInfo >&2 || true
  echo "--- fcitx5's log:" >&2
  tail -n 60 "$work/fcitx5.log" >&2 || true
  echo "--- the program's log:" >&2
  grep -v "capture:" "$log" >&2 || true
  exit 1
}
until_ok() {
  local limit=$1; shift
  local end=$((SECONDS + limit))
  until "$@"; do [ "$SECONDS" -lt "$end" ] || return 1; sleep 0.05; done
}
log=$work/snipperhold.log
lines() { wc -l < "$log"; }
# A log line matching $2 after the first $1 lines.
logged_after() { tail -n "+$(($1 + 1))" "$log" | grep -q -- "$2"; }
wait_for() { until_ok 20 logged_after "$1" "$2" || fail "no \"$2\" in the log"; }

fcitx5 -d --disable=clipboard,wayland,waylandim --verbose="${FCITX_VERBOSE:-default=3}" > "$work/fcitx5.log" 2>&1
fcitx_up() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
    string:org.fcitx.Fcitx5 2>/dev/null | grep -q true
}
until_ok 30 fcitx_up || { cat "$work/fcitx5.log" >&2; fail "fcitx5 did not come up"; }
started+=("$(pgrep -u "$(id -u)" -x fcitx5 | head -1)")

(cd "$work/cwd" && QT_IM_MODULE=fcitx XMODIFIERS=@im=fcitx QT_QPA_PLATFORM=xcb \
   QT_LOGGING_RULES="snipperhold.shell.debug=true;snipperhold.capture.debug=true" exec "$program" 2>"$log") &
started+=($!)
until_ok 20 logged_after 0 "first tick" || fail "the program did not start"

copy() {
  local from
  from=$(lines)
  printf '%s' "$1" | xclip -selection clipboard -i
  wait_for "$from" "captured"
}
copy "日本語の入力を試す"
for n in $(seq 1 11); do copy "filler $n"; done
copy "にほんごではない"

# The popup by the gesture at a hand's pace, then 検索 by its letter.
xdotool mousemove 300 200
from=$(lines)
xdotool keydown ctrl sleep 0.25 keyup ctrl sleep 0.06 keydown shift sleep 0.08 keyup shift
wait_for "$from" "popup has the keyboard"
xdotool sleep 0.15 key f
wait_for "$from" "search field has the keyboard"
wait_for "$from" "search: 13 of 13"
# The input method has the field once fcitx5 reports the window's input
# context focused (Qt registers it a moment after the focus; keys typed
# before that arrive as plain letters), and mozc is ready once its session is.
ic_focused() {
  dbus-send --session --print-reply --dest=org.fcitx.Fcitx5 /controller org.fcitx.Fcitx.Controller1.DebugInfo \
    2>/dev/null | grep -q "program:snipperhold .*focus:1"
}
until_ok 10 ic_focused || fail "fcitx5 has no focused input context for the search field"
fcitx5-remote -s mozc
until_ok 10 test -e "$XDG_CONFIG_HOME/mozc/.session.ipc" || fail "mozc did not come up"

typed=$(lines)
xdotool type --delay 160 nihongo
xdotool sleep 0.2 key space sleep 0.4 key Return
wait_for "$typed" "search: 1 of 13"
# The list changed once, on the commit; the Return that committed chose
# nothing (a choice is logged at once, in the same event).
changes=$(tail -n "+$((typed + 1))" "$log" | grep -c "search:" || true)
[ "$changes" = 1 ] || fail "the list changed $changes times while converting; once, on the commit, expected"
! logged_after "$typed" "search chose" || fail "the Return that committed the conversion chose an entry"
xdotool sleep 0.15 key Return
wait_for "$typed" "search chose entry 12$"
clipboard_is() { [ "$(xclip -selection clipboard -o 2>/dev/null)" = "日本語の入力を試す" ]; }
until_ok 10 clipboard_is || fail "the clipboard holds '$(xclip -selection clipboard -o 2>/dev/null)'"
echo "ok: romaji converted and committed through mozc, the list followed the commit only, the entry chosen"
INNER

unshare --user --map-user=1000 --map-group=1000 \
  env DISPLAY="$DISPLAY" dbus-run-session -- bash "$work/session.sh" "$work" "$program"
